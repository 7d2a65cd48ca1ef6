#!/usr/bin/env python3
"""Refuses an include that runs against the layers of CMakeLists.txt.

Each `crumbala_library(NAME FOLDERS DEPS ...)` line there is a layer: its folders may include
their own headers and those of the libraries it links, directly or through them, and nothing
else. A header of SDL or Box2D may be included only by a layer
that links that package itself, so the game reaches SDL and Box2D only through the engine.
Within the game's folders no two classes may include each other, even through others: a lower
class that must reach a higher one at run time does it through a notification or an interface
that it owns.

One line per broken rule, naming the file; exit status 1 when there is any.
Usage: scripts/check_layers.py [source root]
"""
import os
import re
import sys

# The outside libraries that stay behind the engine: a header of theirs may be included only by
# a library that links the package itself.
PACKAGE_HEADERS = [
    (re.compile(r"SDL2?/|SDL[_.]"), "PkgConfig::SDL2"),
    (re.compile(r"box2d/"), "box2d::box2d"),
]
# SDL's add-on libraries come with SDL itself.
PACKAGE_ALIASES = {
    "PkgConfig::SDL2_IMAGE": "PkgConfig::SDL2",
    "PkgConfig::SDL2_TTF": "PkgConfig::SDL2",
    "PkgConfig::SDL2_MIXER": "PkgConfig::SDL2",
}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)


def read_layers(root):
    text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
    text = re.sub(r"#[^\n]*", "", text)
    layers = {}  # name -> (folders, recurse, deps)
    for match in re.finditer(r"crumbala_library\(([^)]*)\)", text):
        words = match.group(1).split()
        name, folders = words[0], words[1].strip('"').split(";")
        rest = words[2:]
        recurse = "RECURSE" in rest
        deps = [w for w in rest[rest.index("DEPS") + 1:] if w != "RECURSE"] if "DEPS" in rest else []
        layers[name] = (folders, recurse, deps)
    # Aggregates: an INTERFACE library that only links others.
    for match in re.finditer(r"target_link_libraries\((\w+)\s+INTERFACE([^)]*)\)", text):
        name = match.group(1)
        if name not in layers:
            layers[name] = ([], False, match.group(2).split())
    return layers


def reachable(layers, name, seen=None):
    """Every library the named one links, itself included, through any depth."""
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for dep in layers.get(name, ((), False, ()))[2]:
        reachable(layers, dep, seen)
    return seen


def folder_owner(layers, path):
    """The library whose folders hold the file, the deepest folder winning."""
    best, best_len = None, -1
    for name, (folders, recurse, _) in layers.items():
        for folder in folders:
            parent = os.path.dirname(path)
            if (parent == folder or (recurse and parent.startswith(folder + "/"))) and len(folder) > best_len:
                best, best_len = name, len(folder)
    return best


def describe(layers, allowed, owner):
    """The libraries a layer may include, the engine's named once."""
    ours = sorted(n for n in allowed if n != owner and n in layers and layers[n][0])
    engine = [n for n in ours if n.startswith("engine_")]
    names = [n for n in ours if not n.startswith("engine_")]
    if engine:
        names.insert(0, "the engine" if len(engine) > 1 else engine[0])
    return ", ".join(names) or "nothing of ours"


def sources(root, layers):
    for name, (folders, recurse, _) in layers.items():
        for folder in folders:
            base = os.path.join(root, folder)
            if not os.path.isdir(base):
                continue
            for dirpath, dirnames, filenames in os.walk(base):
                if not recurse:
                    dirnames[:] = []
                for filename in sorted(filenames):
                    if filename.endswith((".h", ".cpp")):
                        yield os.path.relpath(os.path.join(dirpath, filename), root)


def package_of(header):
    for pattern, package in PACKAGE_HEADERS:
        if pattern.match(header):
            return package
    return None


def find_cycles(graph):
    """Strongly connected components of more than one unit (Tarjan's algorithm)."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def check(root):
    layers = read_layers(root)
    problems = []
    units = {}  # unit (path without extension) -> units it includes
    for path in sources(root, layers):
        owner = folder_owner(layers, path)
        allowed = reachable(layers, owner)
        direct = {PACKAGE_ALIASES.get(d, d) for d in layers[owner][2]}
        text = open(os.path.join(root, path), encoding="utf-8").read()
        unit = os.path.splitext(path)[0]
        units.setdefault(unit, set())
        for match in INCLUDE.finditer(text):
            kind, header = match.groups()
            line = text.count("\n", 0, match.start()) + 1
            if kind == '"':
                target = folder_owner(layers, header)
                if target is None:
                    continue
                if target not in allowed:
                    problems.append(f"{path}:{line}: includes {header}, but {owner} may include only "
                                    f"{describe(layers, allowed, owner)}")
                header_unit = os.path.splitext(header)[0]
                if header_unit != unit:
                    units[unit].add(header_unit)
            else:
                package = package_of(header)
                if package and package not in direct:
                    problems.append(f"{path}:{line}: includes <{header}>, but only a library that links "
                                    f"{package} itself may (reach it through the engine)")
    # The game's own libraries (crumbala_*): no class circles inside them.
    game = tuple(folder + "/" for name, (folders, _, _) in layers.items() if name.startswith("crumbala_")
                 for folder in folders)
    game_units = {u: {d for d in deps if d.startswith(game)} for u, deps in units.items() if u.startswith(game)}
    # A circle across layers always holds an include against them, named above already.
    for cycle in [] if problems else find_cycles(game_units):
        problems.append(f"{cycle[0]}: include circle of {len(cycle)} classes: {' '.join(cycle)} "
                        "(a lower class reaches a higher one through a notification or an interface)")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(f"layers: {problem}")
    if problems:
        return 1
    print("layers: every include follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
