#!/usr/bin/env python3
"""Merges the tables of two bench_mesh_peers runs (before, after) into one
markdown table: per row the library's value and ratio before and after.
Usage: merge_tables.py BEFORE.txt AFTER.txt"""
import re
import sys


def rows(path):
    result = {}
    order = []
    for line in open(path):
        if not line.startswith('| ') or line.startswith('| operation') or line.startswith('|---'):
            continue
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 5:
            continue
        operation = re.sub(r'\(found [^)]*\)|; found [^)]*', '', cells[0]).strip()
        key = (operation, cells[1])
        result[key] = cells
        order.append(key)
    return result, order


before, order = rows(sys.argv[1])
after, after_order = rows(sys.argv[2])
order += [k for k in after_order if k not in before]
print('| operation | input | before | before ratio | after | after ratio | peers (after run) |')
print('|---|---|---|---|---|---|---|')
for key in order:
    b = before.get(key, ['', '', '-', '-', '-'])
    a = after.get(key, ['', '', '-', '-', '-'])
    print('| %s | %s | %s | %s | %s | %s | %s |' % (key[0], key[1], b[2], b[4], a[2], a[4], a[3]))
