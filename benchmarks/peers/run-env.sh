# Sourced by the peer benchmark scripts. The software GL renders in the
# calling thread, so the whole frame is one thread's CPU time, as everything
# else; run() gives a program a display (a virtual one when there is none).
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
run() {
  if [ -z "$DISPLAY" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}
