#!/usr/bin/env python3
"""Checks the include order of the source tree.

Fails (exit 1, one line per fault) on:
  - an include that runs up the order of folders below (a folder includes only itself, the folders
    before it and platform/);
  - a logic file that includes a Qt Widgets header or a forms/ header;
  - an include circle between source pairs (a pair is X.h with X.cpp);
  - a header that declares routines or methods that another file's source defines, and a source
    whose routines are declared in no header of its own name;
  - a routine a source declares for itself while another folder defines it (its header is the way);
  - a file under forms/ that uses no widget: its logic belongs in the logic library;
  - tables: each *.tbl under <folder>/schema/ gives its tables an owner (core and screens together,
    being one library). The SQL texts of logic and forms code may write a table only in its owner's
    folder and read it only from its owner's folder or one that comes after it in the order. A table
    written from its owner's typed row only (TYPED_ROW_TABLES) is not given to it as a map of its
    columns by another folder either, nor (WRITER_ROW_TABLES) is a map built for a write of one.
    Inside core, each shared entity's tables are written only in the entity's own folder
    (CORE_ENTITY_SCHEMAS). A write is seen in an SQL text, through a row writer's first argument, a
    "%N" filled by .arg(), a name joined onto a statement's head with "+" (a constant, a shape's
    table, a struct's table member, or a parameter followed to the function's callers in the file),
    and a dataset posted or its row deleted (the table its text was set to or opened on by Open_Sql,
    Open_Sql_In or Open_Kept_Sql, given by "=", "(" or "{", the text written there or held in a
    variable; or what a helper of the file that returns it opens; in its own function for a local or
    a parameter and anywhere in the file for a member; or the table setUpdateTable names). It fails
    closed: a dataset handed in and posted must name its table where it is posted, and any other
    posted or deleted dataset whose table cannot be told is reported.
    The generic table and list screens write the table their stored definition names (the trucks'
    rows through definition 7209, for one): a table's name there is data, not code, and the check
    does not see it. Those screens are the owners' sanctioned door for such tables, listed with
    their reasons in UNTOLD_DATASET_SITES; code never writes a shared table through them.

Includes written with angle brackets that name a project folder are checked as the quoted ones.

Tests, benchmarks, the test-support library and the programs' start-up may include anything.

Usage: check_layers.py [ROOT] [--qt-widgets DIR]
"""

import os
import re
import sys

# Logic folders from the bottom up. A tuple holds siblings: each may include what comes before the
# tuple, never one another.
LOGIC_ORDER = [
    "platform",
    "core/types",
    "core/runtime",
    "core/services",
    "core/db",
    "core/access",
    "core/records",
    ("core/plants", "core/items", "core/orders", "core/dockets"),
    "core/values",
    "core/sites",
    "core/accounts",
    ("core/trucks", "core/books", "core/money"),
    "core/dispatch",
    "core/app",
    "screens",
    "masterdata",
    "customers",
    "engines",
    "reports",
    "orders",
    "dockets",
    "production",
    "billing",
    "links",
    "plant",
    "dispatch",
]

# Subsystem folders split into feature sub-folders, each listed from the bottom up: a sub-folder includes
# only itself and the ones before it (and what comes before its subsystem). A split folder keeps no
# source flat in it. Forms folders split the same way, keyed by their forms folder. A folder inside a
# subsystem splits the same way too, keyed by its path: its sub-folders keep that order among themselves,
# and to the rest of the tree they are files of their subsystem.
SUB_ORDER = {
    "billing": ["rows", "accounting", "invoices", "cash", "receipts", "collection", "printing"],
    "billing/forms": ["widgets", "accounting", "invoices", "cash", "receipts", "collection", "registry"],
    "customers": ["rows", "sites", "accounts", "contracts", "prices", "quotes"],
    "customers/forms": ["sites", "accounts", "contracts", "prices", "quotes", "registry"],
    "dispatch": ["planning", "trucks", "board", "menus"],
    "dispatch/forms": ["widgets", "menus", "planning", "trucks", "satellites", "board"],
    "engines": ["card", "batch", "stock", "pricing", "runs", "services"],
    "masterdata": ["plants", "items", "accounts", "balances"],
    "masterdata/forms": ["items", "plants", "accounts", "registry"],
    "orders": ["rows", "supply", "requests", "details", "entry", "lifecycle"],
    "plant/batchunit": ["base", "unit", "load", "timers"],
    "production/forms": ["grading", "lab", "stock", "materials", "recipes", "design", "registry"],
    "reports": ["layout", "printing", "tables", "exchange", "service"],
    "screens": ["data", "layout", "records", "query"],
    "screens/forms": ["buttons", "lookup", "dialogs", "controls", "records", "grids", "design", "startup"],
}

# Forms folders: the base forms (core's, then the screen engine's) serve every subsystem's forms;
# the other subsystems' forms open one another only through the form registry.
BASE_FORMS = ["core/forms", "screens/forms"]

FREE_FOLDERS = ("apps", "bench", "testsupport", "tools", "build", "data")

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def rank_table():
    rank = {}
    for i, entry in enumerate(LOGIC_ORDER):
        for name in entry if isinstance(entry, tuple) else (entry,):
            rank[name] = (i, 0)
            for j, sub in enumerate(SUB_ORDER.get(name, ())):
                rank[name + "/" + sub] = (i, j + 1)
    return rank


RANK = rank_table()


def logic_folder(path):
    """The logic folder a file belongs to, or None for forms, tests and free folders."""
    parts = path.split("/")
    if parts[0] in FREE_FOLDERS or "tests" in parts or "forms" in parts or "schema" in parts:
        return None
    if parts[0] == "core" or parts[0] in SUB_ORDER:
        if len(parts) < 3:
            return parts[0]  # a file left flat in a split folder: reported as out of place
        return parts[0] + "/" + parts[1]
    return parts[0]


def forms_folder(path):
    parts = path.split("/")
    if "forms" in parts and "tests" not in parts and parts[0] not in FREE_FOLDERS:
        return "/".join(parts[: parts.index("forms") + 1])
    return None


def forms_sub_rank(path):
    """For a file of a split forms folder: (its sub-folder's place, its sub-folder), or (None, None)
    when it lies flat in it; (-1, None) outside split forms folders."""
    folder = forms_folder(path)
    subs = SUB_ORDER.get(folder)
    if not subs:
        return -1, None
    rest = path[len(folder) + 1 :].split("/")
    if len(rest) < 2 or rest[0] not in subs:
        return None, None
    return subs.index(rest[0]), rest[0]


def inner_sub_rank(path):
    """For a file of a split folder inside a subsystem: (the folder, its sub-folder's place), the place
    None when it lies flat in it; (None, -1) elsewhere."""
    for folder, subs in SUB_ORDER.items():
        if "/" in folder and "forms" not in folder.split("/") and path.startswith(folder + "/"):
            rest = path[len(folder) + 1 :].split("/")
            return folder, (subs.index(rest[0]) if len(rest) > 1 and rest[0] in subs else None)
    return None, -1


# The characters where a comment, a string or a raw string may begin; the text between them is copied
# as it stands, in one piece rather than a character at a time.
SPECIAL = re.compile(r"[/\"'R]")


def plain_run(text, i, out):
    """Copies text[i] and the ordinary characters after it to out; returns where the next may begin."""
    m = SPECIAL.search(text, i + 1)
    j = len(text) if m is None else m.start()
    out.append(text[i:j])
    return j


def strip_comments_and_strings(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            seg = text[i : (n if j < 0 else j + 2)]
            out.append("\n" * seg.count("\n"))
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = text[i + 2 : k]
            end = text.find(")" + delim + '"', k)
            seg = text[i : (n if end < 0 else end + len(delim) + 2)]
            out.append('""' + "\n" * seg.count("\n"))
            i = n if end < 0 else end + len(delim) + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            i = plain_run(text, i, out)
    return "".join(out)


def string_literals(text):
    """The string literals of a source (comments left out), and its text without comments."""
    literals, out = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = text[i + 2 : k]
            end = text.find(")" + delim + '"', k)
            literals.append(text[k + 1 : (n if end < 0 else end)])
            out.append('"' + literals[-1] + '"')
            i = n if end < 0 else end + len(delim) + 2
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                literals.append(text[i + 1 : j])
            out.append(text[i : j + 1])
            i = j + 1
        else:
            i = plain_run(text, i, out)
    return literals, "".join(out)


KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "static_assert",
            "alignof", "noexcept", "throw", "new", "delete", "Q_OBJECT", "Q_DECLARE_METATYPE",
            "Q_PROPERTY", "Q_ENUM", "Q_INVOKABLE", "emit", "defined", "__attribute__", "alignas",
            "explicit", "typeid", "assert", "Q_UNUSED", "Q_DISABLE_COPY", "Q_DISABLE_COPY_MOVE",
            "Q_SIGNALS", "signals", "slots", "Q_SLOTS", "Q_GLOBAL_STATIC", "Q_DECLARE_FLAGS",
            "Q_DECLARE_OPERATORS_FOR_FLAGS", "Q_GADGET", "Q_NAMESPACE"}


def top_level_statements(text):
    """Yields (statement text, terminator, scope kind, class name) for statements outside function
    bodies: at file or namespace level ("ns"), or directly inside a class body ("class")."""
    text = re.sub(r"^\s*#.*?(?<!\\)$", "", text, flags=re.M)
    stack = []  # scope kinds: ns, anon, class, body
    buf = []
    for c in text:
        if c == "{":
            stmt = "".join(buf).strip()
            buf = []
            inner = stack[-1][0] if stack else "ns"
            if inner in ("body", "init"):
                stack.append(("body", None))
                continue
            m_ns = re.match(r"^(?:inline\s+)?namespace\s*([\w:]*)\s*$", stmt)
            m_cls = re.search(r"\b(?:class|struct|union)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^{]*)?$", stmt)
            if m_ns:
                stack.append(("anon" if not m_ns.group(1) else "ns", m_ns.group(1)))
            elif re.match(r'^extern\s*""', stmt):
                stack.append(("ns", None))
            elif m_cls and "(" not in stmt.split(":")[0] and not stmt.startswith("enum"):
                stack.append(("class", m_cls.group(1)))
            elif re.match(r"^(?:\w+\s+)*enum\b", stmt):
                stack.append(("init", None))
            elif re.search(r"(=|return|\[|,|\()\s*$", stmt) or re.search(r"\w\s*$", stmt) and "(" not in stmt:
                # brace initialisers and the like
                stack.append(("init", None))
                buf = [stmt]
            else:
                yield stmt, "{", inner, stack[-1][1] if stack and inner == "class" else None
                stack.append(("body", None))
        elif c == "}":
            if stack:
                kind, _ = stack.pop()
                if kind == "init":
                    buf.append("{}")
                    continue
            buf = []
        elif c == ";":
            stmt = "".join(buf).strip()
            buf = []
            inner = stack[-1][0] if stack else "ns"
            if inner in ("body", "init"):
                if inner == "init":
                    buf = []
                continue
            yield stmt, ";", inner, stack[-1][1] if stack and inner == "class" else None
        else:
            if not stack or stack[-1][0] not in ("body",):
                buf.append(c)


NAME_BEFORE_PAREN = re.compile(r"((?:~?\w+\s*(?:<[^<>()]*>)?\s*::\s*)*~?\w+)\s*\($")


def function_name(stmt):
    """The (possibly qualified) name of the function a statement declares or defines, or None."""
    stmt = re.sub(r"\s+", " ", stmt)
    stmt = re.sub(r"^(?:template\s*<[^>]*>\s*)", "", stmt)
    stmt = re.sub(r"\[\[[^\]]*\]\]", "", stmt)
    stmt = re.sub(r"^(?:public|private|protected|signals|Q_SIGNALS|slots|public slots|private slots|protected slots)\s*:\s*", "", stmt)
    if not stmt or stmt.startswith(("using ", "typedef ", "friend ", "static_assert", "return ", "enum ",
                                   "class ", "struct ", "Q_", "extern \"\"")):
        return None
    depth = 0
    for i, c in enumerate(stmt):
        if c == "(" and depth == 0:
            m = NAME_BEFORE_PAREN.search(stmt[: i + 1])
            if not m:
                return None
            name = re.sub(r"\s+|<[^<>()]*>", "", m.group(1))
            last = name.split("::")[-1].lstrip("~")
            if last in KEYWORDS or "operator" in name:
                return None
            before = stmt[: m.start()].strip()
            # "x = f(...)" is a variable, a call or a default value; macros stand alone in capitals.
            if "=" in before.replace("==", ""):
                return None
            if not before and name.isupper() and "::" not in name:
                return None
            return name
        if c in "<":
            depth += 1
        elif c == ">" and depth:
            depth -= 1
        elif c == "=" and depth == 0 and stmt[i + 1 : i + 2] != "=":
            return None
    return None


class SourceInfo:
    def __init__(self, path, text):
        self.path = path
        self.includes = [(m.group(1), m.group(2)) for m in INCLUDE_RE.finditer(text)]
        self.literals, self.code_with_strings = string_literals(text)
        code = strip_comments_and_strings(text)
        self.code = code
        self.declared = set()  # free functions declared without a body
        self.classes = set()  # classes defined here with their methods declared
        self.inline_classes = set()  # classes whose every method is defined in the header itself
        self.defined = set()  # functions and methods defined with a body
        for stmt, term, scope, cls in top_level_statements(code):
            if scope == "class" and cls:
                self.classes.add(cls)
                continue
            if scope == "anon":
                continue
            name = function_name(stmt)
            if not name:
                continue
            if term == ";" and "::" not in name:
                if re.match(r"^(?:static\s|.*\bconstexpr\b)", stmt) and path.endswith(".cpp"):
                    continue
                self.declared.add(name)
            elif term == "{":
                if re.match(r"^\s*static\s", stmt) and "::" not in name:
                    continue
                if re.match(r"^\s*(?:inline|constexpr|template)\b", stmt):
                    self.defined.add(("inline", name))
                    continue
                self.defined.add(("def", name))
        # Classes defined in headers, with their bodies.
        for m in re.finditer(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{", code):
            self.classes.add(m.group(1))


def read_tree(root):
    infos = {}
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and not d.startswith("build") and d != "var"]
            continue
        for fn in filenames:
            if fn.endswith((".h", ".cpp")):
                rel = os.path.normpath(os.path.join(rel_dir, fn)).replace(os.sep, "/")
                with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                    infos[rel] = SourceInfo(rel, f.read())
    return infos


def qt_widgets_headers(qt_dir):
    names = set()
    if qt_dir and os.path.isdir(qt_dir):
        for fn in os.listdir(qt_dir):
            if fn.startswith("Q") and "." not in fn:
                names.add(fn)
    # The common ones, for a machine without the Qt headers.
    names.update({"QWidget", "QDialog", "QMainWindow", "QApplication", "QMessageBox", "QLabel",
                  "QPushButton", "QLineEdit", "QComboBox", "QTableView", "QMenu", "QAction"} - {"QAction"})
    return names


def check(root, qt_dir):
    infos = read_tree(root)
    faults = []
    widgets = qt_widgets_headers(qt_dir)
    pair = lambda p: p.rsplit(".", 1)[0]
    project_folders = {p.split("/")[0] for p in infos} - set(FREE_FOLDERS)

    # 1. Includes against the order.
    for path, info in sorted(infos.items()):
        if path.split("/")[0] in FREE_FOLDERS or "/tests/" in "/" + path:
            continue
        src = logic_folder(path)
        src_forms = forms_folder(path)
        if src == "core":
            faults.append(f"{path}: core files live in core's layer folders")
            continue
        if src in SUB_ORDER:
            faults.append(f"{path}: a file of {src} outside its sub-folders")
            continue
        if src_forms and forms_sub_rank(path)[0] is None:
            faults.append(f"{path}: a file of {src_forms} outside its sub-folders")
            continue
        inner, inner_rank = inner_sub_rank(path)
        if inner and inner_rank is None:
            faults.append(f"{path}: a file of {inner} outside its sub-folders")
            continue
        for kind, inc in info.includes:
            if kind == "<" and inc.split("/")[0] not in project_folders:
                base = inc.split("/")[-1]
                if src and (inc.startswith("QtWidgets/") or base in widgets):
                    faults.append(f"{path}: logic file includes the widgets header <{inc}>")
                continue
            if inc.startswith("moc_") or inc.startswith("ui_") or "/" not in inc:
                continue
            dst = logic_folder(inc)
            dst_forms = forms_folder(inc)
            if src is not None:
                if dst_forms:
                    faults.append(f"{path}: logic file includes the forms header {inc}")
                elif dst is None:
                    faults.append(f"{path}: includes {inc}, outside the logic folders")
                elif dst not in RANK:
                    faults.append(f"{path}: includes {inc}, whose folder has no place in the order")
                elif src not in RANK:
                    faults.append(f"{path}: folder {src} has no place in the order")
                elif dst != src and RANK[dst] >= RANK[src]:
                    faults.append(f"{path}: includes {inc}, which comes after {src} in the order")
                elif inner and inner_sub_rank(inc)[0] == inner and (inner_sub_rank(inc)[1] or 0) > inner_rank:
                    faults.append(f"{path}: includes {inc}, which comes after {os.path.dirname(path)} in the order")
            elif src_forms is not None:
                if dst_forms and dst_forms == src_forms:
                    mine, dst_rank = forms_sub_rank(path)[0], forms_sub_rank(inc)[0]
                    if mine is not None and mine >= 0 and dst_rank is not None and dst_rank > mine:
                        faults.append(f"{path}: includes {inc}, which comes after {os.path.dirname(path)} in the order")
                elif dst_forms and dst_forms != src_forms:
                    allowed = BASE_FORMS[: BASE_FORMS.index(src_forms)] if src_forms in BASE_FORMS else BASE_FORMS
                    if dst_forms not in allowed:
                        faults.append(f"{path}: includes {inc}; forms of another subsystem open through the form registry")

    # 2. Include circles between source pairs.
    graph = {}
    for path, info in infos.items():
        if path.split("/")[0] in FREE_FOLDERS or "/tests/" in "/" + path:
            continue
        node = pair(path)
        targets = graph.setdefault(node, set())
        for kind, inc in info.includes:
            if kind == '"' and inc in infos and pair(inc) != node:
                targets.add(pair(inc))
    for comp in strongly_connected(graph):
        if len(comp) > 1:
            faults.append("include circle: " + " -> ".join(sorted(comp)))

    # 3. A header declares what its own source defines.
    declared_in = {}
    class_in = {}
    for path, info in infos.items():
        if path.endswith(".h") and not path.split("/")[0] in FREE_FOLDERS and "/tests/" not in "/" + path:
            for name in info.declared:
                declared_in.setdefault(name, set()).add(path)
            for cls in info.classes:
                class_in.setdefault(cls, set()).add(path)
    for path, info in sorted(infos.items()):
        if not path.endswith(".cpp") or path.split("/")[0] in FREE_FOLDERS or "/tests/" in "/" + path:
            continue
        own = pair(path) + ".h"
        for kind, name in sorted(info.defined):
            if kind != "def":
                continue
            parts = name.split("::")
            homes = set()
            if len(parts) > 1:
                for i in range(len(parts) - 1, 0, -1):
                    if parts[i - 1] in class_in:
                        homes = class_in[parts[i - 1]]
                        break
                if not homes:
                    homes = declared_in.get(parts[-1], set())
            else:
                homes = declared_in.get(name, set())
            if homes and own not in homes:
                faults.append(f"{path}: defines {name}, declared in {', '.join(sorted(homes))}")

    faults += local_declarations(infos)
    faults += widget_free_forms(infos, widgets)
    faults += table_faults(root, infos)
    return faults


def checked(path):
    return path.split("/")[0] not in FREE_FOLDERS and "/tests/" not in "/" + path


def local_declarations(infos):
    """A source that declares a routine for itself, defined by a file of another folder."""
    defined_by = {}
    for path, info in infos.items():
        if checked(path) and path.endswith(".cpp"):
            for kind, name in info.defined:
                if kind == "def" and "::" not in name:
                    defined_by.setdefault(name, set()).add(path)
    faults = []
    for path, info in sorted(infos.items()):
        if not (checked(path) and path.endswith(".cpp")):
            continue
        folder = os.path.dirname(path)
        for name in sorted(info.declared):
            others = sorted(p for p in defined_by.get(name, ()) if os.path.dirname(p) != folder)
            if others:
                faults.append(f"{path}: declares {name} itself, defined in {others[0]}; include its header")
    return faults


WIDGET_USE = re.compile(r"\b(?:Q_OBJECT|QWidget|QDialog|QMainWindow|Ui::|QMessageBox|QApplication)\b")


def widget_free_forms(infos, widgets):
    """Files under forms/ whose pair neither includes a widget or form header nor uses a widget."""
    pairs = {}
    for path in infos:
        if checked(path) and forms_folder(path):
            pairs.setdefault(path.rsplit(".", 1)[0], []).append(path)
    faults = []
    for stem, paths in sorted(pairs.items()):
        uses = False
        for path in paths:
            info = infos[path]
            for kind, inc in info.includes:
                base = inc.split("/")[-1]
                # The form registry opens forms by name; including it alone uses no widget.
                other_form = forms_folder(inc) and inc != "core/forms/form_registry.h" and inc.rsplit(".", 1)[0] != stem
                if inc.startswith(("QtWidgets/", "ui_")) or base in widgets or other_form:
                    uses = True
            if WIDGET_USE.search(info.code):
                uses = True
        if not uses:
            faults.append(f"{stem}: a forms file that uses no widget; its logic belongs in the logic library")
    return faults


# Table owners by folder: core and the screen engine's logic are one library, so they rank together.
TABLE_ORDER = ["core", "masterdata", "customers", "engines", "reports", "orders", "dockets", "production",
               "billing", "links", "plant", "dispatch"]
TABLE_RANK = {name: i for i, name in enumerate(TABLE_ORDER)}
TABLE_RANK["screens"] = 0
TABLE_RE = re.compile(r"^\s*TABLE\s+(\w+)", re.M)
NAME_RE = re.compile(r"\bXQ_\w+\b", re.I)
WRITE_SQL_RE = re.compile(r"\b(?:insert\s+into|update|delete\s+from|delete)\s+(XQ_\w+)", re.I)
WRITE_CALL_RE = re.compile(
    r"\b(?:Insert_Sql_Row|Update_Sql_Row|setUpdateTable)\s*\(\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*\"(XQ_\w+)\"")


# The ways a write names its table besides a literal in its SQL: the first argument of a row writer, and
# a "%N" in a write statement's text filled by .arg().
WRITE_FUNC_RE = re.compile(
    r"\b(?:Insert_Sql_Row|Update_Sql_Row|setUpdateTable|Insert_Typed_Rows?|Sql_Row_Inserter(?:\s+\w+)?)\s*[({]")
# Only at the start of the text: a log line that names the statement ("Done: delete from %1") is none.
WRITE_ARG_SQL_RE = re.compile(r"^\s*(?:insert\s+into|update|delete\s+from|delete)\s+%(\d)\b", re.I)
SHAPE_DEF_RE = re.compile(r"[&>]\s*(\w+_Shape)\s*\(\s*\)\s*\{")
SHAPE_CALL_RE = re.compile(r"\b(\w+_Shape)\s*\(\s*\)")
# A table name kept in a named constant or variable: const QString kTable = QStringLiteral("XQ_...");
CONST_RE = re.compile(r"\b(\w+)\s*(?:=\s*|\{\s*|\(\s*)(?:\w+\s*\(\s*)?\"(XQ_\w+)\"\s*\)?\s*[;}),]", re.I)
# A name bound to a shape: const RowShape<R>& shape = Order_Row_Shape();
SHAPE_ALIAS_RE = re.compile(r"\b(\w+)\s*(?:=|\(|\{)\s*(\w+_Shape)\s*\(\s*\)\s*[;)}]")


def closing(text, i, open_c="(", close_c=")"):
    """The index just past the bracket that closes the one at text[i]."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == '"':
            k = text.find('"', j + 1)
            while k > 0 and text[k - 1] == "\\":
                k = text.find('"', k + 1)
            if k < 0:
                return len(text)
            j = k
            continue
        if text[j] == open_c:
            depth += 1
        elif text[j] == close_c:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(text)


def split_args(text):
    """The top-level comma-separated pieces of an argument list (without its brackets)."""
    args, depth, cur, in_str = [], 0, [], False
    for i, c in enumerate(text):
        if in_str:
            cur.append(c)
            if c == '"' and text[i - 1] != "\\":
                in_str = False
            continue
        if c == '"':
            in_str = True
        elif c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            args.append("".join(cur))
            cur = []
            continue
        cur.append(c)
    args.append("".join(cur))
    return [a.strip() for a in args]


def joined(text):
    """The text with adjacent string literals joined into one, as the compiler joins them."""
    return re.sub(r'"\s*(?:QStringLiteral\s*\(|QLatin1String\s*\()?\s*"', "", text)


def shape_tables(infos):
    """Each row shape's table, by the shape function's name: the literal its body names, or the table
    of the shape it is cut from."""
    direct, alias = {}, {}
    for path, info in infos.items():
        if not checked(path):
            continue
        text = info.code_with_strings
        for m in SHAPE_DEF_RE.finditer(text):
            start = m.end() - 1
            body = text[start : closing(text, start, "{", "}")]
            lit = re.search(r'"(XQ_\w+)"', body, re.I)
            if lit:
                direct[m.group(1)] = lit.group(1).upper()
            else:
                other = SHAPE_CALL_RE.search(body)
                if other:
                    alias[m.group(1)] = other.group(1)
    for name, other in alias.items():
        seen = set()
        while other in alias and other not in seen:
            seen.add(other)
            other = alias[other]
        if other in direct:
            direct.setdefault(name, direct[other])
    return direct


def table_constants(infos):
    """(per file, from headers): names that hold a table name."""
    per_file, shared = {}, {}
    for path, info in infos.items():
        if not checked(path):
            continue
        found = {m.group(1): m.group(2).upper() for m in CONST_RE.finditer(info.code_with_strings)
                 if m.group(1) not in ("QStringLiteral", "QLatin1String", "QString", "str", "arg")}
        per_file[path] = found
        if path.endswith(".h"):
            shared.update(found)
    return per_file, shared


# Wrappers a table name passes through on its way into a statement.
NAME_WRAPPER_RE = re.compile(
    r"^(?:QLatin1String|QStringLiteral|QString(?:::fromLatin1|::fromUtf8)?|str)\s*\((.*)\)$", re.S)
# A struct's member read for a table: t.table, t->table.
MEMBER_RE = re.compile(r"^\w+\s*(?:\.|->)\s*(\w+)$")
# A brace initialiser whose first item is a table's name: the values a struct's table member may hold.
STRUCT_TABLE_RE = re.compile(r'\{\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?"(XQ_\w+)"', re.I)
# A function's definition, with its parameter list.
FUNC_DEF_RE = re.compile(r"\b(\w+)\s*\(((?:[^()]|\([^()]*\))*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{")
# A text that is a write statement's head only, its table joined on after it: "delete from " + table.
WRITE_HEAD_RE = re.compile(r"^\s*(?:insert\s+into|update|delete\s+from|delete)\s+$", re.I)
# The text a dataset was opened with.
FROM_TABLE_RE = re.compile(r"\bfrom\s+(XQ_\w+)", re.I)
FROM_HEAD_RE = re.compile(r"\bfrom\s+$", re.I)


class FileScope:
    """What a file tells about the names a table passes through: its functions with their parameters,
    and the tables its brace initialisers hold."""

    def __init__(self, text):
        self.text = text
        self.functions = []  # (name, params, body start, body end)
        for m in FUNC_DEF_RE.finditer(text):
            if m.group(1) in KEYWORDS or m.group(1) in ("if", "for", "while", "switch", "catch"):
                continue
            params = []
            for p in split_args(m.group(2)):
                p = p.split("=")[0].strip()
                n = re.search(r"(\w+)\s*(?:\[\s*\])?$", p)
                params.append(n.group(1) if n and " " in p.strip() or n and "&" in p or n and "*" in p else None)
            start = m.end() - 1
            self.functions.append((m.group(1), params, start, closing(text, start, "{", "}")))
        self.struct_tables = {t.upper() for t in STRUCT_TABLE_RE.findall(text)}
        self.writer_params = {}  # function name -> indices of the parameters that name a written table

    def enclosing(self, pos):
        """The innermost function whose body holds pos."""
        best = None
        for f in self.functions:
            if f[2] <= pos < f[3] and (best is None or f[2] > best[2]):
                best = f
        return best

    def param_index(self, name, pos):
        f = self.enclosing(pos)
        if f and name in f[1]:
            return f[0], f[1].index(name)
        return None


def unwrapped(arg):
    arg = arg.strip()
    while True:
        m = NAME_WRAPPER_RE.match(arg)
        if not m:
            return arg
        arg = split_args(m.group(1))[0]


def named_tables(arg, pos, text, consts, shapes, scope=None, params=None):
    """The tables a writer's argument names (empty when it cannot be told from the text). A parameter
    of the enclosing function is added to params as (function, index) for its callers to answer."""
    arg = unwrapped(arg)
    lit = re.search(r'"(XQ_\w+)"', arg, re.I)
    if lit:
        return {lit.group(1).upper()}
    m = SHAPE_CALL_RE.match(arg)
    if m:
        return {shapes[m.group(1)]} if m.group(1) in shapes else set()
    m = re.match(r"(\w+)\s*(?:(?:\.|->)\s*table\s*\(\s*\))?$", arg)
    if m:
        name = m.group(1)
        bound = None
        for a in SHAPE_ALIAS_RE.finditer(text, 0, pos):
            if a.group(1) == name:
                bound = shapes.get(a.group(2))
        found = bound or consts.get(name)
        if found:
            return {found}
        if scope is not None and params is not None:
            p = scope.param_index(name, pos)
            if p:
                params.add(p)
        return set()
    m = MEMBER_RE.match(arg)
    if m and scope is not None:
        return set(scope.struct_tables)
    return set()


def named_table(arg, pos, text, consts, shapes):
    """The table a writer's argument names, or None when it cannot be told from the text."""
    found = named_tables(arg, pos, text, consts, shapes)
    return next(iter(found)) if len(found) == 1 else None


def top_level_end(text, i, stops):
    """The index at text[i:] of the first of stops outside brackets and strings, or of a bracket closing
    one opened before i; the text's end when there is none."""
    depth, j = 0, i
    while j < len(text):
        c = text[j]
        if c == '"':
            k = text.find('"', j + 1)
            while k > 0 and text[k - 1] == "\\":
                k = text.find('"', k + 1)
            j = len(text) if k < 0 else k + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return j
            depth -= 1
        elif c in stops and depth == 0:
            return j
        j += 1
    return len(text)


def joined_operand(text, i):
    """The operand that "+" joins on at text[i:] (after the plus), up to the next top-level + , ; or )."""
    return text[i : top_level_end(text, i, "+,;")].strip()


def joined_after(text, lit_end):
    """The operand joined onto a literal with "+", or None."""
    m = re.match(r"\s*\)?\s*\+\s*", text[lit_end:])
    return joined_operand(text, lit_end + m.end()) if m else None


def declares_local(text, var, lo, hi):
    """Whether a dataset named var is declared between lo and hi (a function's body)."""
    decl = re.compile(r"(?<![\w.>:])(?:auto|TQZRZQQuery|TQZRZQTable|std::unique_ptr\s*<[^;=()]*>)\s*[*&]?\s*"
                      + re.escape(var) + r"\s*[=;({]")
    return decl.search(text, lo, hi) is not None


def declared_types(text, var, lo, hi):
    """The type names var is declared with between lo and hi (a guess from the text: what stands before
    the name where it is followed by the end of a declaration)."""
    decl = re.compile(r"\b(\w+)\s*(?:<[^;(){}]*>)?\s*[*&]*\s*\b" + re.escape(var) + r"\s*[,)=;({]")
    return {m.group(1) for m in decl.finditer(text, lo, hi)}


# The openings that return a dataset.
OPEN_CALLS = ("Open_Sql", "Open_Kept_Sql")
# The argument that holds the statement's text, by the call that takes it.
TEXT_ARG = {"Open_Sql": 0, "Open_Kept_Sql": 0, "Open_Sql_In": 1, "setSqlText": 0, "addSql": 0}
# Any opening, whatever dataset it opens (in a helper that returns one).
OPENING_RE = re.compile(
    r"\b(Open_Sql|Open_Kept_Sql|Open_Sql_In)\s*\(|(?:\.|->)\s*(setSqlText|addSql|setUpdateTable)\s*\(")
# A helper's result handed on by a helper: return other(...).
RETURN_CALL_RE = re.compile(r"\breturn\s+(\w+)\s*\(")


def dataset_sources(var):
    """Where the dataset named var gets the text it is opened on: a text set on it, an opening into it, or
    the result of an opening or of a helper of the file given to it by "=", "(" or "{"."""
    v = re.escape(var)
    return re.compile(r"\b" + v + r"\s*(?:\.|->)\s*(setSqlText|addSql|setUpdateTable)\s*\(|"
                      r"\b" + v + r"\s*(?:=(?!=)|\(|\{)\s*(?:std::move\s*\(\s*)?\*?\s*(\w+)\s*\(|"
                      r"\b(Open_Sql_In)\s*\(\s*\*?\s*" + v + r"\s*,")


class DatasetTables:
    """The tables the datasets of a file are opened on: from the texts they are set to or opened with (a
    literal's "from", a name joined onto "from ", a variable holding the text), the table setUpdateTable
    names, or what a helper of the file that returns one opens."""

    def __init__(self, text, consts, shapes, scope, params):
        self.text, self.consts, self.shapes, self.scope, self.params = text, consts, shapes, scope, params

    def named(self, arg, pos):
        return named_tables(arg, pos, self.text, self.consts, self.shapes, self.scope, self.params)

    def of_call(self, call, open_at, seen):
        """The tables of one call that gives a dataset its table, its argument list opening at open_at."""
        body = self.text[open_at : closing(self.text, open_at)]
        args = split_args(body[1:-1])
        if call == "setUpdateTable":
            return self.named(args[0], open_at) if args else set()
        found = self.of_text(body, open_at)
        index = TEXT_ARG.get(call, 0)
        if not found and index < len(args):
            found = self.held_text(args[index], open_at, seen)
        return found

    def of_text(self, body, pos):
        """The tables the literals of a text name after "from", or that are joined onto a "from "."""
        found = {t.upper() for t in FROM_TABLE_RE.findall(body)}
        for lit in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', body):
            if FROM_HEAD_RE.search(lit.group(1)):
                operand = joined_after(body, lit.end())
                if operand:
                    found |= self.named(operand, pos + lit.start())
        return found

    def held_text(self, arg, pos, seen):
        """The tables of a text held in a variable: what it is given, in its function or else in the file."""
        m = re.fullmatch(r"(\w+)", unwrapped(arg))
        if not m or m.group(1) in seen:
            return set()
        name, seen = m.group(1), seen | {m.group(1)}
        given_re = re.compile(r"\b" + re.escape(name) + r"\s*(\+?=(?!=)|\(|\{)")
        f = self.scope.enclosing(pos)
        # A local text is given in its function; a member or a constant anywhere in the file.
        lo, hi = (f[2], f[3]) if f and given_re.search(self.text, f[2], f[3]) else (0, len(self.text))
        found = set()
        for a in given_re.finditer(self.text, lo, hi):
            start = a.end()
            if a.group(1) in "({":
                end = closing(self.text, start - 1, a.group(1), ")" if a.group(1) == "(" else "}") - 1
            else:
                end = top_level_end(self.text, start, ";")
            given = self.text[start:end]
            found |= self.of_text(given, start) or self.held_text(given, start, seen)
        return found

    def of_helper(self, name, seen):
        """The tables a helper of the file opens, and those of the helpers it returns the result of."""
        found = set()
        for f in self.scope.functions:
            if f[0] != name or name in seen:
                continue
            for o in OPENING_RE.finditer(self.text, f[2], f[3]):
                found |= self.of_call(o.group(1) or o.group(2), o.end() - 1, seen)
            for r in RETURN_CALL_RE.finditer(self.text, f[2], f[3]):
                found |= self.of_helper(r.group(1), seen | {name})
        return found

    def of_dataset(self, var, lo, hi):
        """The tables the dataset named var is given between lo and hi."""
        found = set()
        for u in dataset_sources(var).finditer(self.text, lo, hi):
            open_at = self.text.index("(", u.end() - 1 if u.group(3) is None else u.start())
            call = u.group(1) or u.group(2) or u.group(3)
            if u.group(2) and call not in OPEN_CALLS:
                found |= self.of_helper(call, set())
            else:
                found |= self.of_call(call, open_at, set())
        return found


# A row posted back to its dataset's table, or deleted from it.
DATASET_WRITE_RE = re.compile(r"\b(\w+)\s*(?:\.|->)\s*(Post|Delete)\s*\(\s*\)")


def dataset_writes(text, consts, shapes, scope, params, own_writers=frozenset()):
    """Tables written by posting a dataset or deleting its row: the table its text was opened on or set
    to write, in the same function for a parameter or a local, anywhere in the file for a member. A
    receiver declared as a class of own_writers (a form with a Delete() of its own) is no dataset. A
    dataset whose table cannot be told is returned in unnamed, as (its function's name, whether it was
    handed in)."""
    tables, unnamed = set(), set()
    finder = DatasetTables(text, consts, shapes, scope, params)
    for m in DATASET_WRITE_RE.finditer(text):
        var = m.group(1)
        f = scope.enclosing(m.start())
        local = f and (var in f[1] or declares_local(text, var, f[2], f[3]))
        lo, hi = (f[2], f[3]) if local else (0, len(text))
        if own_writers & declared_types(text, var, f[2] if f else 0, f[3] if f else len(text)):
            continue
        found = finder.of_dataset(var, lo, hi)
        if found:
            tables |= found
        else:
            unnamed.add((f[0] if f else "(file scope)", bool(f and var in f[1])))
    return tables, unnamed


def indirect_writes(info, consts, shapes, unnamed=None, own_writers=frozenset()):
    """Tables written through a row writer's first argument, a "%N" filled by .arg(), a name joined onto
    a write statement's head, or a dataset posted. A name that is a parameter of its function is
    followed to the function's callers in the same file."""
    text = joined(info.code_with_strings)
    scope = FileScope(text)
    tables = set()
    params = set()

    def add(arg, pos):
        tables.update(named_tables(arg, pos, text, consts, shapes, scope, params))

    for m in WRITE_FUNC_RE.finditer(text):
        start = m.end() - 1
        end = closing(text, start, text[start], ")" if text[start] == "(" else "}")
        args = split_args(text[start + 1 : end - 1])
        if args:
            add(args[0], m.start())
    for lit in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', text):
        if WRITE_HEAD_RE.match(lit.group(1)):
            operand = joined_after(text, lit.end())
            if operand:
                add(operand, lit.start())
        for w in WRITE_ARG_SQL_RE.finditer(lit.group(1)[:40]):
            n = int(w.group(1))
            rest = text[lit.end() :]
            args = []
            k = 0
            while True:
                a = re.match(r"\s*\)?\s*\.\s*arg\s*\(", rest[k:])
                if not a:
                    break
                open_at = k + a.end() - 1
                close_at = closing(rest, open_at)
                args += split_args(rest[open_at + 1 : close_at - 1])
                k = close_at
            if len(args) >= n:
                add(args[n - 1], lit.start())
    posted, handed = dataset_writes(text, consts, shapes, scope, params, own_writers)
    tables |= posted
    if unnamed is not None:
        unnamed |= handed
    # A parameter that names a written table: each call of its function in this file names the table,
    # or hands on a parameter of its own.
    done = set()
    while params - done:
        fname, index = (params - done).pop()
        done.add((fname, index))
        for c in re.finditer(r"\b" + re.escape(fname) + r"\s*\(", text):
            if any(f[0] == fname and f[2] > c.start() and text[c.end() : f[2]].count(";") == 0
                   and re.match(r"[^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?$", text[c.end() : f[2]])
                   for f in scope.functions):
                continue  # the definition itself
            open_at = c.end() - 1
            args = split_args(text[open_at + 1 : closing(text, open_at) - 1])
            if index < len(args):
                add(args[index], c.start())
    return tables


# Tables written only through their owner's typed row (the dockets and their additions): another
# folder hands the owner a row, never a map of the table's columns. A column map is a pair that begins
# with a column's name, {"SHD_QNT", q}, or a call that passes the name and a value, put("SHD_QNT", q).
TYPED_ROW_TABLES = {"XQ_SHIP_DOCK", "XQ_SHD_ADDITION"}
COLUMN_RE = re.compile(r"^\s+([A-Z][A-Z0-9_]*)\s+[A-Z]", re.M)
COLUMN_PAIR_RE = re.compile(
    r'(\{|\b\w+\s*\(|>\s*\()\s*(?:(?:QStringLiteral|QLatin1String|QString|str)\s*\(\s*"([A-Z][A-Z0-9_]*)"\s*\)|"([A-Z][A-Z0-9_]*)")\s*,')


# The tables whose owner takes a typed row from other folders too, though their columns are named
# elsewhere for other ends (a form's preset fields, a grid's columns): there a column map is one built
# for a write, inside a writer's call (Insert_..., Update_..., Write_...), a SqlRow or a function
# that returns one, or a pair appended to a row.
WRITER_ROW_TABLES = {"XQ_ITEMS", "XQ_SITE_DESTINATIONS", "XQ_SITE_DISTANCE", "XQ_WALKIN_CUST", "XQ_SITES",
                     "XQ_SHD_TEMP"}
WRITER_CALL_RE = re.compile(r"\b(?:Insert|Update|Write)_\w*\s*\(")
SQLROW_LIST_RE = re.compile(r"\bSqlRow\b(?:\s+\w+)?\s*(?:=\s*)?\{")
SQLROW_FUNC_RE = re.compile(r"^SqlRow\s+\w+\s*\([^;{]*\)\s*(?:const\s*)?\{", re.M)
ROW_APPEND_RE = re.compile(
    r"<<\s*(?:(?:QPair|std::pair)\s*<\s*QString\s*,\s*QVariant\s*>|qMakePair|std::make_pair)\s*\(")


def write_map_spans(text):
    """The parts of the text that build a row for a write."""
    spans = []
    for m in WRITER_CALL_RE.finditer(text):
        spans.append((m.end() - 1, closing(text, m.end() - 1)))
    for m in SQLROW_LIST_RE.finditer(text):
        spans.append((m.end() - 1, closing(text, m.end() - 1, "{", "}")))
    for m in SQLROW_FUNC_RE.finditer(text):
        spans.append((m.end() - 1, closing(text, m.end() - 1, "{", "}")))
    for m in ROW_APPEND_RE.finditer(text):
        spans.append((m.end() - 1, closing(text, m.end() - 1)))
    return spans


# Inside core the tables of a shared entity are written only by its own folder: the schema file that
# lays them out names the folder, and a table may name another.
CORE_ENTITY_SCHEMAS = {
    "accounts": "core/accounts", "walkin": "core/accounts", "sites": "core/sites", "items": "core/items",
    "items_replace": "core/items", "plant_tree": "core/plants", "orders": "core/orders",
    "load_requests": "core/orders", "dockets": "core/dockets", "docket_notes": "core/dockets",
    "trucks": "core/trucks", "mix_books": "core/books", "recipe_books": "core/books",
}
CORE_ENTITY_TABLES = {"XQ_TRC_WORK_PLAN": "core/dispatch"}  # the trucks' work plan is dispatch's


def core_entity_owners(root):
    """Table -> the core folder of its entity, for the tables of CORE_ENTITY_SCHEMAS."""
    owners = {}
    for stem, folder in CORE_ENTITY_SCHEMAS.items():
        path = os.path.join(root, "core", "schema", stem + ".tbl")
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                for m in TABLE_RE.finditer(f.read()):
                    owners[m.group(1).upper()] = folder
    owners.update(CORE_ENTITY_TABLES)
    return owners


def schema_files(root):
    """(owning folder, text) of each *.tbl under a <folder>/schema/."""
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and d not in ("build", "var")]
            continue
        parts = rel_dir.split("/")
        if parts[-1] != "schema" or parts[0] in FREE_FOLDERS:
            continue
        for fn in filenames:
            if fn.endswith(".tbl"):
                with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                    yield parts[0], f.read()


def table_columns(root, tables, own_only=False):
    """The columns of the tables, by column name. With own_only, a column that another table has too
    (ITEM_CODE beside the item groups' GROUP_CODE) tells no table apart and is left out."""
    columns, seen = {}, {}
    for _, text in schema_files(root):
        for block in re.split(r"^(?=TABLE\s)", text, flags=re.M):
            m = TABLE_RE.match(block)
            if not m:
                continue
            for c in COLUMN_RE.finditer(block):
                if c.group(1) not in ("KEY", "INDEX", "UNIQUE", "END"):
                    seen.setdefault(c.group(1), set()).add(m.group(1).upper())
                    if m.group(1).upper() in tables:
                        columns[c.group(1)] = m.group(1).upper()
    if own_only:
        columns = {c: t for c, t in columns.items() if len(seen[c]) == 1}
    return columns


def column_map_writes(info, columns, within=False):
    """The typed-row tables whose columns the file maps to values: two items, a column and a value that
    is no text (a list of names or a grid's column with its title is none). Within: only the maps
    built for a write (write_map_spans)."""
    text = info.code_with_strings
    spans = write_map_spans(text) if within else None
    tables = set()
    for m in COLUMN_PAIR_RE.finditer(text):
        column = m.group(2) or m.group(3)
        if column not in columns:
            continue
        start = m.start() + len(m.group(1)) - 1
        if spans is not None and not any(a <= start < b for a, b in spans):
            continue
        close = "}" if text[start] == "{" else ")"
        args = split_args(text[start + 1 : closing(text, start, text[start], close) - 1])
        if len(args) == 2 and not re.match(r'(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*"', args[1]):
            tables.add(columns[column])
    return tables


def table_owners(root):
    owners = {}
    for folder, text in schema_files(root):
        for m in TABLE_RE.finditer(text):
            owners[m.group(1).upper()] = folder
    return owners


# The classes whose objects are datasets; another class with a Post() or Delete() of its own (a form's
# "Delete" button) writes through whatever that method does, which is checked where it is defined.
DATASET_CLASSES = {"TQZRZQQuery", "TQZRZQTable"}
CLASS_HEAD_RE = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::([^;{]*))?\{")
OWN_WRITE_RE = re.compile(r"\b(?:void|bool)\s+(?:Post|Delete)\s*\(\s*\)")


# The sites whose dataset's table the check cannot tell and may stand, each with its reason: the generic
# screens write the table a stored definition names (a table's name there is data; those screens are the
# owners' sanctioned door). A line whose site no longer is one fails the check, so the list only shrinks.
UNTOLD_DATASET_SITES = {
    "core/db/query_table_model.cpp: setData":
        "a grid's cell edited in place posts the grid's own dataset; only the system tree's, opened on the "
        "view table its definition names, is live",
    "masterdata/forms/plants/plant_tree_form.cpp: confirmClick":
        "the system tree's detail panel posts its row of the view table the definition of the node names",
    "reports/forms/view_tbl.cpp: Bt_Db_DeleteClick":
        "the generic table window deletes its row of the table its stored definition names",
    "reports/forms/view_tbl.cpp: Bt_Det_ConfirmClick":
        "the generic table window posts its row of the table its stored definition names",
}


def own_write_classes(infos):
    """The classes of the tree, datasets apart, that declare a Post() or Delete() of their own."""
    found = set()
    for path, info in infos.items():
        if not path.endswith(".h"):
            continue
        text = info.code
        for m in CLASS_HEAD_RE.finditer(text):
            bases = set(re.findall(r"\w+", m.group(2) or ""))
            if m.group(1) in DATASET_CLASSES or bases & DATASET_CLASSES:
                continue
            body = text[m.end() - 1 : closing(text, m.end() - 1, "{", "}")]
            if OWN_WRITE_RE.search(body):
                found.add(m.group(1))
    return found


def table_faults(root, infos):
    owners = table_owners(root)
    entities = core_entity_owners(root)
    shapes = shape_tables(infos)
    per_file, shared = table_constants(infos)
    typed = table_columns(root, TYPED_ROW_TABLES)
    own_writers = own_write_classes(infos)
    writer_typed = table_columns(root, WRITER_ROW_TABLES - TYPED_ROW_TABLES, own_only=True)
    untold_seen = set()
    faults = []
    for path, info in sorted(infos.items()):
        if not checked(path):
            continue
        folder = path.split("/")[0]
        if folder not in TABLE_RANK:
            continue
        sql = " ".join(info.literals)
        writes = {m.group(1).upper() for m in WRITE_SQL_RE.finditer(sql)}
        writes |= {m.group(1).upper() for m in WRITE_CALL_RE.finditer(info.code_with_strings)}
        unnamed = set()
        writes |= indirect_writes(info, {**shared, **per_file.get(path, {})}, shapes, unnamed, own_writers)
        for fname, handed in sorted(unnamed):
            site = f"{path}: {fname}"
            if handed:
                faults.append(f"{site} posts a dataset it is handed without naming the table it writes "
                              "(setUpdateTable in the table's owner)")
            elif site in UNTOLD_DATASET_SITES:
                untold_seen.add(site)
            else:
                faults.append(f"{site} writes through a dataset whose table cannot be told (open it on the "
                              "table's name, or setUpdateTable in the table's owner)")
        names = {m.group(0).upper() for m in NAME_RE.finditer(sql)}
        for table in sorted(column_map_writes(info, typed) | column_map_writes(info, writer_typed, True)):
            owner = owners.get(table)
            if owner is not None and TABLE_RANK.get(owner) != TABLE_RANK[folder]:
                faults.append(f"{path}: maps {table}'s columns, whose rows only {owner} writes from its typed row")
        if folder == "core":
            sub = "/".join(path.split("/")[:2])
            for table in sorted(writes):
                entity = entities.get(table)
                if entity is not None and entity != sub:
                    faults.append(f"{path}: writes {table}, which only {entity} writes")
        for table in sorted(names | writes):
            owner = owners.get(table)
            if owner is None or TABLE_RANK.get(owner) == TABLE_RANK[folder]:
                continue
            if table in writes:
                faults.append(f"{path}: writes {table}, which only {owner} writes")
            elif table not in writes and TABLE_RANK.get(owner, -1) > TABLE_RANK[folder]:
                faults.append(f"{path}: reads {table}, whose owner {owner} comes after {folder} in the order")
    for site in sorted(set(UNTOLD_DATASET_SITES) - untold_seen):
        faults.append(f"{site}: no longer writes through an untold dataset; remove it from UNTOLD_DATASET_SITES")
    return faults


def strongly_connected(graph):
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                result.append(comp)

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def main(argv):
    root = "."
    qt_dir = "/usr/include/x86_64-linux-gnu/qt6/QtWidgets"
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--qt-widgets":
            qt_dir = args.pop(0)
        else:
            root = a
    faults, remaining, stale = judge(check(root, qt_dir), known_faults(root))
    for f in faults:
        print(f)
    for f in stale:
        print(f"no longer a fault, remove its line from {KNOWN_FILE}: {f}")
    if remaining:
        print(f"{len(remaining)} faults known from before remain ({KNOWN_FILE})")
    if faults:
        print(f"{len(faults)} layering faults")
    if faults or stale:
        return 1
    print("layering: no new faults")
    return 0


def judge(faults, known):
    """(new faults, known faults still there, known lines whose fault is gone). A stale line would let
    its fault come back unseen, so it fails the check as a new fault does."""
    found = set(faults)
    return ([f for f in faults if f not in known], [f for f in faults if f in known],
            sorted(k for k in known if k not in found))


# Faults the tree had when a check came in, one a line as reported: they are worked off, and a line
# goes when its fault does. A fault not listed fails the check.
KNOWN_FILE = "tools/layering_known.txt"


def known_faults(root):
    path = os.path.join(root, KNOWN_FILE)
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")}


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
