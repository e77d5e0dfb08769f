#!/usr/bin/python3
# Reads the text fields of one running program over the AT-SPI accessibility bus, as a screen
# reader does (pyatspi, the library Orca reads with), and prints one JSON object a field: its role
# as the bus names it, its name, its text and whether it is showing.
#   bus_fields.py <pid> <deadline in ms>
# Exit status: 0 read, 2 the program did not show on the bus before the deadline, 3 pyatspi is
# missing (scripts/install-deps installs python3-pyatspi).
import json
import sys
import time

try:
    import pyatspi
except ImportError:
    print("bus_fields.py: pyatspi is missing; scripts/install-deps installs python3-pyatspi",
          file=sys.stderr)
    sys.exit(3)

FIELD_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY}


def program(pid, deadline):
    desktop = pyatspi.Registry.getDesktop(0)
    while True:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass  # an application leaving the bus while it is read
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def fields(node, found):
    if node.getRole() in FIELD_ROLES:
        found.append({
            "role": node.getRoleName(),
            "name": node.name,
            "text": node.queryText().getText(0, -1),
            "showing": node.getState().contains(pyatspi.STATE_SHOWING),
        })
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            fields(child, found)


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + int(sys.argv[2]) / 1000.0
    app = program(pid, deadline)
    if app is None:
        print("bus_fields.py: program %d is not on the accessibility bus" % pid, file=sys.stderr)
        return 2
    found = []
    fields(app, found)
    for field in found:
        print(json.dumps(field))
    return 0


if __name__ == "__main__":
    sys.exit(main())
