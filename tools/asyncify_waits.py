#!/usr/bin/env python3
"""Which functions of a web program can be on the stack while it waits.

Asyncify must instrument exactly those (web/game_waits.txt lists the game's).
Reads the text form of a program linked with its names kept, e.g.

    em++ ... --profiling-funcs -o linked/quillriddle.js
    wasm-dis linked/quillriddle.wasm -o quillriddle.wat
    tools/asyncify_waits.py quillriddle.wat game:: console::

and prints, as Asyncify patterns, the functions whose names start with one of
the prefixes and that can reach a wait: a call of an import that waits, or an
indirect call made by the programs' own code (a host's virtual function, a
command table, a function pointer), followed back through every direct call.
An exception-handling call (invoke_*) whose target is a constant counts as a
call of that target; one through a variable counts as indirect. A call of a
function the optimizer merged (byn$mgfn-shared$..., which the build always
instruments) counts as a call of each function its constant arguments name.
"""
import collections
import re
import sys

# The imports that suspend the program (platform/web_host.cpp, fsync).
WAITS = re.compile(r'^(qr_js_wait_key|qr_js_sleep|qr_js_persist|__wasi_fd_sync)$')
# Code whose indirect calls may reach a wait; the C++ library's may not.
OWN = re.compile(r'^(game::|console::|platform::|viewer::|main|\(anonymous|'
                 r'std::__2::__function::|std::__2::function)')


def unescape(name):
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def constants(lines, k):
    """The integer constants among the arguments of the call on line k."""
    depth = len(lines[k]) - len(lines[k].lstrip())
    found = []
    for line in lines[k + 1:]:
        if len(line) - len(line.lstrip()) <= depth:
            break
        found += [int(n) for n in re.findall(r'\(i32\.const (\d+)\)', line)]
    return found


def read_calls(lines):
    """Each function's direct callees, and whether it calls indirectly."""
    table, calls, indirect = [], collections.defaultdict(set), set()
    current = None
    for k, line in enumerate(lines):
        m = re.match(r' \(elem \(i32\.const (\d+)\) (.*)\)$', line)
        if m:
            table = [None] * int(m.group(1)) + re.findall(r'\$([^\s)]+)', m.group(2))
            continue
        m = re.match(r' \(func \$([^\s)]+)', line)
        if m:
            current = unescape(m.group(1))
            calls[current]  # a function that calls nothing is still a function
            continue
        if current is None:
            continue
        if line.startswith(' ('):
            current = None
            continue
        if 'call_indirect' in line:
            indirect.add(current)
        for callee in re.findall(r"\(call \$([^\s)]+)", line):
            if callee.startswith('byn$mgfn'):
                # Functions the optimizer merged take the callees that differ
                # as table indices: a constant argument may be one.
                calls[current].update(unescape(table[n]) for n in constants(lines, k) if 0 < n < len(table))
            if 'invoke_' not in callee:
                calls[current].add(unescape(callee))
                continue
            target = re.match(r'\(i32\.const (\d+)\)', lines[k + 1].strip()) if k + 1 < len(lines) else None
            if target:
                calls[current].add(unescape(table[int(target.group(1))]))
            else:
                indirect.add(current)
    return calls, indirect


def waiting(calls, indirect):
    callers = collections.defaultdict(set)
    for f, callees in calls.items():
        for c in callees:
            callers[c].add(f)
    found = {f for f, callees in calls.items()
             if any(WAITS.match(c) for c in callees) or (f in indirect and OWN.match(f))}
    work = list(found)
    while work:
        for caller in callers[work.pop()]:
            if caller not in found:
                found.add(caller)
                work.append(caller)
    return found


def pattern(name):
    # Up to the parameters: the brackets of a pattern must pair up, and a
    # clone's suffix (".197") or an overload is covered too.
    head = re.match(r'((?:\(anonymous namespace\)|[^(])*)', name).group(1)
    if head.count('<') != head.count('>'):  # cut inside a template's arguments
        head = head[:head.index('<')]
    return head + '*'


def main():
    if len(sys.argv) < 3 or not all(sys.argv[2:]):
        sys.exit('usage: asyncify_waits.py PROGRAM.wat PREFIX...')
    with open(sys.argv[1], encoding='utf-8') as f:
        calls, indirect = read_calls(f.read().split('\n'))
    # A template's name may begin with its return type ("bool game::...").
    mine = re.compile(r'(?:[\w:<>]+ )?(?:' + '|'.join(map(re.escape, sys.argv[2:])) + ')')
    names = {pattern(f) for f in waiting(calls, indirect) if mine.match(f)}
    # A pattern another one covers already ("Save*" covers "SaveFinished*") is left out.
    names = [n for n in names if not any(o != n and n.startswith(o[:-1]) for o in names)]
    print('\n'.join(sorted(names)))


if __name__ == '__main__':
    main()
