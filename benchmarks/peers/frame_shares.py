#!/usr/bin/env python3
"""Splits the CPU samples of the demo-like frame (perf script output with
call chains, on standard input) into the library's own code, the GL driver,
Coin and the rest. A sample belongs to the first of these met walking up
from the sampled instruction, so C library and kernel time counts for its
caller. Library samples are also listed by the outermost library function
(the node that was running)."""
import collections
import re
import sys

line_re = re.compile(r'^\s*[0-9a-f]+\s+(.*?)\s+\((.*)\)\s*$')


def kind(dso):
    if 'liblumivar' in dso:
        return 'library'
    if 'libCoin' in dso:
        return 'Coin'
    if any(k in dso for k in ('swrast', 'libGL', 'libgallium', 'LLVM', 'JIT', 'unknown', 'libglapi')):
        return 'GL driver'
    return None


def main():
    counts = collections.Counter()
    nodes = collections.Counter()
    stack = []

    def flush():
        if not stack or not any('SoGLRenderAction' in s or 'SoAction::apply' in s for s, _ in stack):
            return
        first = next((kind(d) for _, d in stack if kind(d)), 'other')
        counts[first] += 1
        if first == 'library':
            outer = [s for s, d in stack if kind(d) == 'library'][-1]
            nodes[outer] += 1

    for line in sys.stdin:
        if not line.strip():
            flush()
            stack = []
            continue
        m = line_re.match(line)
        if m:
            stack.append((m.group(1), m.group(2)))
    flush()
    total = sum(counts.values())
    if not total:
        print('no render samples')
        return
    for name, n in counts.most_common():
        print('%-10s %5.1f%%' % (name, 100.0 * n / total))
    print('library, by the outermost library function:')
    for name, n in nodes.most_common(8):
        print('  %5.1f%%  %s' % (100.0 * n / total, name[:100]))


main()
