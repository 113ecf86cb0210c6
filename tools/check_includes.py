#!/usr/bin/env python3
"""Checks every #include in engine/, kits/, game/ and app/ against tools/layers.txt.

Fails, naming the file, the line and the rule, on an include of a folder the including folder may
not use (an upward or sideways include), on a loop in the table itself, and on a platform SDK header
(SDL, Emscripten, JNI) outside the folders the table allows it in.

    tools/check_includes.py [repository root]
"""
import fnmatch
import os
import re
import sys

SOURCES = ("engine", "kits", "game", "app")
# Where quoted includes are looked up, after the including file's own folder (the build's include
# folders: engine's, its backends', the game's, the kits' and the app's).
ROOTS = ("engine", "engine/backend", "game", "kits", "app")
SDK = re.compile(r"^(SDL[^/]*\.h|SDL2/|emscripten|jni\.h|jni_md\.h)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def read_table(path):
    rows, sdk = {}, []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if line[0] == "sdk:":
                sdk += line[1:]
                continue
            folder, uses = line[0], [u for u in line[1:] if u != "-"]
            if folder in rows:
                sys.exit(f"{path}:{n}: {folder} has two rows")
            rows[folder] = uses
    return rows, sdk


def expand(rows, uses):
    out = set()
    for u in uses:
        matched = [f for f in rows if fnmatch.fnmatch(f, u)]
        if not matched:
            sys.exit(f"tools/layers.txt: '{u}' names no folder of the table")
        out.update(matched)
    return out


def find_loop(graph):
    """A list of folders that use each other round in a circle, or None."""
    state, stack = {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                loop = visit(nxt)
                if loop:
                    return loop
        state[node] = 2
        stack.pop()
        return None

    for node in sorted(graph):
        if node not in state:
            loop = visit(node)
            if loop:
                return loop
    return None


def folder_of(rel, rows):
    """The table's row for a file: its longest listed folder."""
    best = None
    for f in rows:
        if rel == f or rel.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    rows, sdk = read_table(os.path.join(root, "tools", "layers.txt"))
    graph = {f: expand(rows, uses) - {f} for f, uses in rows.items()}
    loop = find_loop(graph)
    if loop:
        print("tools/layers.txt: the folders use each other in a loop: " + " -> ".join(loop))
        return 1

    problems, checked = [], 0
    for top in SOURCES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".c")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                here = folder_of(rel, rows)
                if here is None:
                    problems.append(f"{rel}: its folder has no row in tools/layers.txt")
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        checked += 1
                        kind, target = m.groups()
                        if kind == "<":
                            if SDK.match(target) and not any(here == s or rel.startswith(s + "/") for s in sdk):
                                problems.append(f"{rel}:{n}: <{target}> is a platform SDK header: only "
                                                f"{', '.join(sdk)} may include one")
                            continue
                        candidates = [os.path.join(dirpath, target)] + [os.path.join(root, r, target) for r in ROOTS]
                        found = next((os.path.normpath(c) for c in candidates if os.path.isfile(c)), None)
                        if found is None:
                            continue  # an outside library's header
                        there = folder_of(os.path.relpath(found, root).replace(os.sep, "/"), rows)
                        if there is None or there == here or there in graph[here]:
                            continue
                        why = "is above it" if here in graph.get(there, ()) or find_path(graph, there, here) else "is not one it may use"
                        problems.append(f'{rel}:{n}: #include "{target}": {there} {why} ({here} may use: '
                                        f'{", ".join(sorted(graph[here])) or "nothing"})')
    if problems:
        print("\n".join(problems))
        print(f"check_includes: {len(problems)} include(s) break the layers of tools/layers.txt")
        return 1
    print(f"check_includes: {checked} includes in {', '.join(SOURCES)} keep to tools/layers.txt")
    return 0


def find_path(graph, start, goal):
    seen, todo = set(), [start]
    while todo:
        node = todo.pop()
        if node == goal:
            return True
        if node not in seen:
            seen.add(node)
            todo.extend(graph.get(node, ()))
    return False


if __name__ == "__main__":
    sys.exit(main())
