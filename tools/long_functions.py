#!/usr/bin/env python3
"""Lists the functions longer than a number of lines, from the first line of the signature to
the closing brace.

    tools/long_functions.py [--over N] [DIR ...]     (default: --over 80 engine game app)

Comments and literals are blanked first, so braces inside them do not count. A signature that
spans several lines (a return type above, parameters wrapped) counts from its first line. Bodies
of lambdas and of local classes count towards the function that holds them.
"""
import os
import re
import sys

NOT_FUNCTIONS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype',
                 'alignof', 'static_assert', 'noexcept', 'requires'}


def blank(src):
    """`src` with comments and string/char literals replaced by spaces (newlines kept)."""
    out, i, n = [], 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i)
            j = n if j < 0 else j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif src.startswith('R"', i) and (m := re.match(r'R"([^(\s]*)\(', src[i:])):
            end = ')' + m.group(1) + '"'
            j = src.find(end, i)
            j = n if j < 0 else j + len(end)
        elif c in '"\'' and not (c == "'" and i > 0 and src[i - 1].isalnum()):
            j = i + 1
            while j < n and src[j] != c and src[j] != '\n':
                j += 2 if src[j] == '\\' else 1
            j += 1
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r'[^\n]', ' ', src[i:j]))
        i = j
    return ''.join(out)


def functions(path):
    """(name, first line, last line) of each outermost function body in the file."""
    src = blank(open(path, encoding='utf-8', errors='replace').read())
    lines = src.split('\n')
    stack, found = [], []
    for idx, ch in enumerate(src):
        if ch == '{':
            stack.append(None if any(stack) else function_at(src, lines, idx))
        elif ch == '}' and stack:
            opened = stack.pop()
            if opened:
                found.append((opened[0], opened[1], src.count('\n', 0, idx) + 1))
    return found


def function_at(src, lines, brace):
    """(name, first line) when the brace at `brace` opens a function body, else None."""
    before = src[:brace].rstrip()
    # after the parameters: qualifiers, a trailing return type, a constructor's initialisers
    m = re.search(r'\)(\s*(const|noexcept|override|final|mutable|&|->\s*[\w:<>,\s*&]+))*$', before)
    if not m:
        m = re.search(r'\)\s*:\s*[\w:]+\s*[({].*$', before, re.S)  # initialiser list
        if not m or '{' in m.group(0)[1:] and not init_list_only(m.group(0)):
            return None
    close = before.rfind(')', 0, m.start() + 1)
    depth, j = 0, close
    while j >= 0:
        if src[j] == ')':
            depth += 1
        elif src[j] == '(':
            depth -= 1
            if depth == 0:
                break
        j -= 1
    head = src[:j].rstrip()
    name = re.search(r'([\w:~<>]+|operator\s*\S+)\s*$', head)
    if not name or head.endswith(']') or name.group(1).split('::')[-1] in NOT_FUNCTIONS:
        return None
    first = src.count('\n', 0, name.start())
    while first > 0 and lines[first - 1].strip() and \
            not re.search(r'[;{}:]\s*$', lines[first - 1]) and \
            not lines[first - 1].lstrip().startswith('#'):
        first -= 1
    return name.group(1), first + 1


def init_list_only(text):
    return re.fullmatch(r'\)\s*:(\s*[\w:]+\s*(\([^()]*\)|\{[^{}]*\})\s*,?)+\s*', text) is not None


def main(argv):
    over, roots = 80, []
    args = iter(argv)
    for a in args:
        if a == '--over':
            over = int(next(args))
        else:
            roots.append(a)
    roots = roots or ['engine', 'game', 'app']
    rows = []
    for root in roots:
        for folder, _, files in os.walk(root):
            for f in sorted(files):
                if f.endswith(('.cpp', '.h', '.hpp', '.mm')):
                    path = os.path.join(folder, f)
                    for name, first, last in functions(path):
                        if last - first + 1 > over:
                            rows.append((last - first + 1, f'{path}:{first}-{last}', name))
    for length, where, name in sorted(rows, reverse=True):
        print(f'{length:5d}  {where}  {name}')


if __name__ == '__main__':
    main(sys.argv[1:])
