# Builds the HQ drawing program of the README against the installed library,
# from exactly the README's text (its CMake lines and its program), runs it
# on sample models and on bad input, and checks the files it writes.
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT DEFINED ENV{DISPLAY})
  message("no X display: skipped")
  return()
endif()
set(prefix ${WORK_DIR}/prefix)
set(source ${WORK_DIR}/source)
set(run_dir ${WORK_DIR}/run)

include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

# The fenced block that follows the line "<!-- marker -->" in the README.
function(readme_block marker language result)
  file(READ ${README} text)
  set(head "<!-- ${marker} -->\n```${language}\n")
  string(FIND "${text}" "${head}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md has no ${language} block after <!-- ${marker} -->")
  endif()
  string(LENGTH "${head}" skip)
  math(EXPR at "${at} + ${skip}")
  string(SUBSTRING "${text}" ${at} -1 text)
  string(FIND "${text}" "\n```\n" end)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${text}" 0 ${end} text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

foreach(tool qpdf pdftoppm)
  find_program(${tool}_path ${tool})
  if(NOT ${tool}_path)
    message(FATAL_ERROR "${tool} is needed to check the PDF (scripts/install-deps.sh installs it)")
  endif()
endforeach()

readme_block("hqdraw CMake lines" cmake cmake_lines)
readme_block("hqdraw.cpp" cpp program)
file(WRITE ${source}/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.20)\nproject(HqDraw LANGUAGES CXX)\n${cmake_lines}")
file(WRITE ${source}/hqdraw.cpp "${program}")

run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${source} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

# The program reads models/ in its working directory. A model of face sets
# gives the mesh generator no strips, so the pipeline has no lines.
file(COPY ${MODELS_DIR}/hqlines.iv ${MODELS_DIR}/torus.iv ${MODELS_DIR}/sphere.iv
     DESTINATION ${run_dir}/models)
file(WRITE ${run_dir}/models/cube.iv "#Inventor V2.1 ascii\nSeparator { Cube { } }\n")
# The torus moved and scaled: ten times larger and far to the side, where
# the scene's camera (set for the torus) sees none of it, and ten times
# smaller, where it sees a speck. Drawn with the camera pointed at it, each
# is the torus's picture again.
file(READ ${MODELS_DIR}/torus.iv torus)
string(REPLACE "#Inventor V2.1 ascii\n" "" torus "${torus}")
foreach(moved "far-large;30 0 0;10" "near-small;0.5 0.3 -0.2;0.1")
  list(GET moved 0 name)
  list(GET moved 1 place)
  list(GET moved 2 size)
  file(WRITE ${run_dir}/models/${name}.iv "#Inventor V2.1 ascii\nSeparator {\n"
       "  Transform { translation ${place} scaleFactor ${size} ${size} ${size} }\n${torus}}\n")
endforeach()

# One case: the program's arguments, whether it draws, what it must print,
# and the earlier case whose picture it must show ("" for none). A drawing is
# checked for a valid PDF and TGA that both show the same hatching; a
# refusal must exit with 1 (no crash) and write no file.
function(check_case name draws pattern like)
  file(REMOVE ${run_dir}/hq.pdf ${run_dir}/hq.tga)
  execute_process(COMMAND ${WORK_DIR}/build/hqdraw ${ARGN} WORKING_DIRECTORY ${run_dir}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: the output lacks '${pattern}' (exit ${rc}):\n${out}")
  endif()
  if(NOT draws)
    if(NOT rc EQUAL 1 OR EXISTS ${run_dir}/hq.pdf OR EXISTS ${run_dir}/hq.tga)
      message(FATAL_ERROR "${name}: expected exit 1 and no files, got exit ${rc}:\n${out}")
    endif()
    return()
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}:\n${out}")
  endif()
  run(${qpdf_path} --check ${run_dir}/hq.pdf)
  # The page at the image's size, to compare the two files pixel by pixel.
  file(READ ${run_dir}/hq.tga size OFFSET 12 LIMIT 4 HEX)
  string(LENGTH "${size}" digits)
  if(NOT digits EQUAL 8)
    message(FATAL_ERROR "${name}: hq.tga is too short for a header")
  endif()
  string(SUBSTRING "${size}" 0 2 w0)
  string(SUBSTRING "${size}" 2 2 w1)
  string(SUBSTRING "${size}" 4 2 h0)
  string(SUBSTRING "${size}" 6 2 h1)
  math(EXPR width "0x${w1}${w0}")
  math(EXPR height "0x${h1}${h0}")
  run(${pdftoppm_path} -gray -scale-to-x ${width} -scale-to-y ${height} -singlefile
      ${run_dir}/hq.pdf ${run_dir}/page)
  set(other "")
  if(like)
    set(other ${run_dir}/${like}.tga)
  endif()
  execute_process(COMMAND ${CHECKER} ${run_dir}/hq.tga ${run_dir}/page.pgm ${other}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE checked)
  message("${name}:\n${checked}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the files do not show the hatching")
  endif()
  file(SHA256 ${run_dir}/hq.tga image)
  set(image_${name} ${image} PARENT_SCOPE)
  file(RENAME ${run_dir}/hq.tga ${run_dir}/${name}.tga)
endfunction()

# On the torus the field is built without free directions, so the only
# optimisation is the one the program fires.
check_case(torus TRUE "SbFlowFieldHQ::optimize: [0-9]+ iterations.*hqdraw: wrote hq.pdf and hq.tga" "")
check_case(sphere TRUE "hqdraw: wrote hq.pdf and hq.tga" "" models/sphere.iv)
check_case(far-large TRUE "hqdraw: wrote hq.pdf and hq.tga" torus models/far-large.iv)
check_case(near-small TRUE "hqdraw: wrote hq.pdf and hq.tga" torus models/near-small.iv)
check_case(missing FALSE "hqdraw: cannot read models/missing.iv" "" models/missing.iv)
check_case(facesets FALSE "no lines to write: models/cube.iv holds no triangle strips" ""
           models/cube.iv)
if(image_torus STREQUAL image_sphere)
  message(FATAL_ERROR "the model argument changed nothing: the sphere's image is the torus's")
endif()
