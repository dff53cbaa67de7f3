#!/usr/bin/python3
# The spreadsheet calculator behind the laboratory's workbooks: starts LibreOffice with a private
# profile, loads one workbook at a time and answers cell writes and reads, one JSON object a line on
# standard input and output. The workbook is never stored back.
#
# Started as: /usr/bin/python3 calc_helper.py --profile DIR (--headless | --invisible)
# Requests:  {"cmd": "open", "path": P, "trusted": bool}   {"cmd": "write", "row": R, "col": C, "value": V}
#            {"cmd": "read", "row": R, "col": C}            {"cmd": "visible", "on": bool}
#            {"cmd": "close"}                               {"cmd": "quit"}
#            {"cmd": "macro", "name": N}   (a sub of the loaded workbook; only a trusted one runs it)
# Answers:   {"ok": true, ...} or {"ok": false, "kind": K, "error": text}; the first line tells
#            whether the helper is ready ("notinstalled" when LibreOffice or its Python bridge is
#            missing).
import json
import os
import subprocess
import sys
import time


def answer(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def fail(kind, error):
    answer({"ok": False, "kind": kind, "error": str(error)})


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except Exception as e:  # the bridge is not installed
    fail("notinstalled", e)
    sys.exit(0)


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def die_with_helper():
    # LibreOffice must not outlive a helper that was killed.
    try:
        import ctypes
        import signal
        ctypes.CDLL("libc.so.6").prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except Exception:
        pass


def find_macro(doc, name):
    # "Lib.Module.Sub" as given; else the first module of the workbook's Basic libraries (imported VBA
    # among them) that declares the sub.
    parts = [p for p in name.split(".") if p]
    if not parts:
        return None
    if len(parts) >= 3:
        return "vnd.sun.star.script:%s?language=Basic&location=document" % ".".join(parts[-3:])
    wanted = parts[-1].lower()
    libs = doc.BasicLibraries
    for lib_name in libs.getElementNames():
        libs.loadLibrary(lib_name)
        lib = libs.getByName(lib_name)
        for module in lib.getElementNames():
            if len(parts) == 2 and module.lower() != parts[0].lower():
                continue
            for line in lib.getByName(module).splitlines():
                words = line.replace("(", " ").split()
                if len(words) >= 2 and words[0].lower() == "sub" and words[1].lower() == wanted:
                    return "vnd.sun.star.script:%s.%s.%s?language=Basic&location=document" % (
                        lib_name, module, words[1])
    return None


def find_soffice():
    for c in ("/usr/lib/libreoffice/program/soffice", "/usr/bin/soffice", "/usr/bin/libreoffice"):
        if os.path.exists(c):
            return c
    return None


def main():
    args = sys.argv[1:]
    profile = args[args.index("--profile") + 1]
    mode = "--invisible" if "--invisible" in args else "--headless"
    soffice = find_soffice()
    if soffice is None:
        fail("notinstalled", "soffice not found")
        return
    pipe = "sovrane_calc_%d" % os.getpid()
    office = subprocess.Popen(
        [soffice, mode, "--norestore", "--nologo", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=die_with_helper)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    ctx = None
    deadline = time.time() + 230
    while time.time() < deadline:
        if office.poll() is not None:
            break
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except NoConnectException:
            time.sleep(0.2)
    if ctx is None:
        fail("notinstalled", "LibreOffice did not start")
        office.kill()
        return
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    answer({"ok": True, "ready": True})

    doc = None
    sheet = None
    trusted = False

    def close_doc():
        nonlocal doc, sheet
        if doc is not None:
            try:
                doc.close(True)
            except Exception:
                try:
                    doc.dispose()
                except Exception:
                    pass
        doc = None
        sheet = None

    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            req = json.loads(line)
        except ValueError as e:
            fail("request", e)
            continue
        cmd = req.get("cmd")
        try:
            if cmd == "open":
                close_doc()
                trusted = bool(req.get("trusted"))
                # Untrusted: no macro runs and no link is followed; the stored results stay.
                props = (prop("Hidden", mode != "--invisible"),
                         prop("MacroExecutionMode", 4 if trusted else 0),
                         prop("UpdateDocMode", 3 if trusted else 0),
                         prop("ReadOnly", False))
                try:
                    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(req["path"]), "_blank", 0, props)
                except Exception as e:
                    doc = None
                    fail("load", e)
                    continue
                if doc is None or not hasattr(doc, "getSheets"):
                    close_doc()
                    fail("load", "not a spreadsheet")
                    continue
                sheet = doc.getSheets().getByIndex(0)
                doc.calculateAll()
                answer({"ok": True})
            elif cmd in ("write", "read"):
                if sheet is None:
                    fail("nosheet", "no workbook is open")
                    continue
                cell = sheet.getCellByPosition(int(req["col"]) - 1, int(req["row"]) - 1)
                if cmd == "write":
                    v = req.get("value")
                    if v is None:
                        cell.setString("")
                    elif isinstance(v, (int, float)) and not isinstance(v, bool):
                        cell.setValue(float(v))
                    else:
                        cell.setString(str(v))
                    answer({"ok": True})
                else:
                    doc.calculateAll()
                    if cell.getError() != 0:
                        answer({"ok": True, "kind": "error", "value": cell.getString()})
                    else:
                        t = cell.getType().value
                        if t == "EMPTY":
                            answer({"ok": True, "kind": "empty"})
                        elif t == "TEXT":
                            answer({"ok": True, "kind": "text", "value": cell.getString()})
                        elif t == "FORMULA":
                            # com.sun.star.sheet.FormulaResult: VALUE 1, STRING 2, ERROR 4
                            if int(cell.FormulaResultType2) == 2:
                                answer({"ok": True, "kind": "text", "value": cell.getString()})
                            else:
                                answer({"ok": True, "kind": "number", "value": cell.getValue()})
                        else:
                            answer({"ok": True, "kind": "number", "value": cell.getValue()})
            elif cmd == "visible":
                if doc is not None:
                    doc.getCurrentController().getFrame().getContainerWindow().setVisible(bool(req.get("on")))
                answer({"ok": True})
            elif cmd == "macro":
                if doc is None:
                    fail("nosheet", "no workbook is open")
                    continue
                if not trusted:
                    fail("failed", "macros of this workbook are off")
                    continue
                uri = find_macro(doc, str(req.get("name", "")))
                if uri is None:
                    fail("failed", "no such macro")
                    continue
                doc.getScriptProvider().getScript(uri).invoke((), (), ())
                doc.calculateAll()
                answer({"ok": True})
            elif cmd == "close":
                close_doc()
                answer({"ok": True})
            elif cmd == "quit":
                close_doc()
                answer({"ok": True})
                break
            else:
                fail("request", "unknown command")
        except Exception as e:
            fail("failed", e)
    close_doc()
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(timeout=10)
    except Exception:
        office.kill()


main()
