#!/usr/bin/python3
"""Reads every window of Vokari, VokariWorkshop, VokariEditor and the event viewer the way a screen
reader does: over AT-SPI, on a private session bus and accessibility bus, and lists every control
that takes the keyboard focus but has no name to announce. Fails on any.

A control counts as named when it has a name of its own or a label tied to it (AT-SPI's
"labelled by", which Qt derives from QLabel::setBuddy). Two things do not count:
- a drop-down's name on Linux, which Qt fills with the item it shows, not with what it is for;
- a group box's title, when the group lends it to more than one such control: Orca would then
  announce the same words for each of them.

Pages of a tab widget are turned one by one (through AT-SPI, as a screen reader user would) and
each is read. Exit 77 when pyatspi is missing, so CTest marks the test skipped.
"""

import argparse
import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT_SECONDS = 20
POLL_SECONDS = 0.05


def fail(message):
    print("atspi_walk: " + message, file=sys.stderr)
    sys.exit(1)


def poll(what, probe, seconds=WAIT_SECONDS):
    """Calls probe until it returns something true, for at most seconds; fails the test otherwise."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("gave up waiting for " + what)
        time.sleep(POLL_SECONDS)


def read_line(stream, seconds, what):
    """The first line a child prints, read without waiting past seconds."""
    ready, _, _ = select.select([stream], [], [], seconds)
    if not ready:
        fail("no answer from " + what)
    line = stream.readline().strip()
    if not line:
        fail(what + " ended without an answer")
    return line


class Services:
    """The processes this walk starts, each ended by its own id when the walk is over."""

    def __init__(self, folder):
        self.folder = folder
        self.children = []
        self.groups = []

    def start(self, command, own_group=False, **options):
        child = subprocess.Popen(command, start_new_session=own_group, **options)
        self.children.append(child)
        if own_group:
            self.groups.append(child.pid)
        return child

    def stop(self, child):
        if child.poll() is None:
            child.terminate()
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()

    def stop_all(self):
        for child in reversed(self.children):
            self.stop(child)
        # The accessibility bus launcher leaves its bus and the registry daemon in its own group.
        for group in self.groups:
            try:
                os.killpg(group, signal.SIGTERM)
            except ProcessLookupError:
                pass


def start_display(services):
    """The X display to use: the caller's (scripts/with-test-services.sh), else a private Xvfb."""
    if os.environ.get("DISPLAY"):
        return os.environ["DISPLAY"]
    if not shutil.which("Xvfb"):
        fail("no DISPLAY and no Xvfb to make one")
    read_end, write_end = os.pipe()
    services.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        return ":" + read_line(pipe, WAIT_SECONDS, "Xvfb")


def start_buses(services, env):
    """A private session bus with an accessibility bus beside it; returns the session bus's address.
    Programs find the accessibility bus through the session bus, as in a desktop session (Qt 6.4
    connects to a bus named in AT_SPI_BUS_ADDRESS but then never registers there)."""
    # Without DISPLAY the launcher does not write the bus address onto the X root window, where
    # other programs on the same display would find a bus that is gone after this walk.
    env = {k: v for k, v in env.items() if k != "DISPLAY"}
    log = open(os.path.join(services.folder, "buses.log"), "w")
    with log:
        session = services.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                 stdout=subprocess.PIPE, stderr=log, text=True, env=env)
        session_address = read_line(session.stdout, WAIT_SECONDS, "dbus-daemon")
        env["DBUS_SESSION_BUS_ADDRESS"] = session_address
        services.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], own_group=True,
                       env=env, stdout=log, stderr=log)

    def ask(*call):
        answer = subprocess.run(["dbus-send", "--session", "--print-reply=literal"] + list(call),
                                env=env, capture_output=True, text=True, timeout=10)
        return answer.stdout.strip() if answer.returncode == 0 else ""

    # Asked before the launcher owns its name, the bus would start a second launcher of its own.
    poll("the accessibility bus launcher",
         lambda: ask("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                     "string:org.a11y.Bus").endswith("true"))
    poll("the accessibility bus", lambda: ask("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"))
    return session_address


class Walker:
    def __init__(self, pyatspi):
        self.at = pyatspi
        self.item_roles = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM,
                           pyatspi.ROLE_TABLE_ROW, pyatspi.ROLE_TABLE_COLUMN_HEADER,
                           pyatspi.ROLE_TABLE_ROW_HEADER, pyatspi.ROLE_SEPARATOR}
        # Their children are rows and cells, named by their data; reading them all over the bus
        # would cost seconds and tell nothing about the controls.
        self.item_containers = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST,
                                pyatspi.ROLE_TREE, pyatspi.ROLE_LIST_BOX}
        self.group_roles = {pyatspi.ROLE_PANEL, pyatspi.ROLE_GROUPING}
        # Widgets that only hold others (a tab widget hands its focus to its tab bar): no screen
        # reader announces them when the focus passes.
        self.holders = {pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_GROUPING, pyatspi.ROLE_LAYERED_PANE,
                        pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW}
        # A menu's entries are read whether or not its submenus are open, as they are all one
        # keystroke away.
        self.menu_item_roles = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM}
        self.menu_roles = self.menu_item_roles | {pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU}
        self.problems = {}
        self.checked = set()

    def states(self, node):
        return node.getState()

    def showing(self, node):
        return self.states(node).contains(self.at.STATE_SHOWING)

    def children(self, node):
        try:
            return [c for c in node if c is not None]
        except Exception:   # a node that went away between two calls
            return []

    def label_sources(self, node):
        labels = []
        for relation in node.getRelationSet():
            if relation.getRelationType() != self.at.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                if target is not None and target.name.strip():
                    labels.append(target)
        return labels

    def place(self, node):
        """A control's role and place on the screen: the same control met again on another page.
        An entry of a closed menu has no place; its menu and position stand for it."""
        try:
            e = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
            return (node.getRole(), e.x, e.y, e.width, e.height)
        except NotImplementedError:
            return (node.getRole(), node.parent.name if node.parent else "", node.getIndexInParent())

    def describe(self, node, key, path):
        return "%s %s in %s" % (node.getRoleName(), key[1:], " > ".join(path))

    def check(self, node, key, path, group_use):
        role = node.getRole()
        name = node.name.strip()
        if role == self.at.ROLE_COMBO_BOX:
            name = ""   # on Linux Qt names a drop-down after its current item
        labels = self.label_sources(node)
        own = [l for l in labels if l.getRole() not in self.group_roles]
        groups = [l for l in labels if l.getRole() in self.group_roles]
        if key in self.checked:
            return
        self.checked.add(key)
        if own:
            return
        group_names = {g.name.strip() for g in groups}
        if groups and (not name or name in group_names):
            if role != self.at.ROLE_CHECK_BOX and role != self.at.ROLE_RADIO_BUTTON:
                group_use.setdefault(next(iter(group_names)), {})[key] = self.describe(node, key, path)
            return
        if not name:
            self.problems[(self.title, key)] = "no name: " + self.describe(node, key, path)

    def walk(self, node, path, group_use, counted):
        for child in self.children(node):
            states = self.states(child)
            role = child.getRole()
            if not states.contains(self.at.STATE_SHOWING) and role not in self.menu_roles:
                continue
            if role in self.item_roles:
                continue
            if role in self.menu_item_roles and not self.showing(child) and not states.contains(self.at.STATE_ENABLED):
                # In a closed menu Qt tells a hidden entry only as a disabled one (it disables
                # what it hides), and an entry may be hidden with no caption until it is needed.
                continue
            control = states.contains(self.at.STATE_FOCUSABLE) and role not in self.menu_roles | self.holders
            if control or role in self.menu_item_roles:
                place = self.place(child)
                counted.add(place)
                self.check(child, place, path, group_use)
            if role in self.item_containers:
                continue
            label = child.name.strip() or child.getRoleName()
            self.walk(child, path + [label], group_use, counted)

    def read_window(self, window, title):
        """Reads one window and, page by page, every tab widget in it; returns the controls seen."""
        counted = set()
        group_use = {}
        self.checked = set()
        self.title = title
        self.walk(window, [title], group_use, counted)
        for tabs in self.find(window, self.at.ROLE_PAGE_TAB_LIST):
            for tab in self.children(tabs):
                if tab.getRole() != self.at.ROLE_PAGE_TAB or self.current(tab):
                    continue   # the bar's scroll buttons, or the page read already
                self.turn_to(tab)
                # Only the tab widget changed; the rest of the window was read.
                self.walk(tabs.parent, [title + " / " + tab.name.strip()], group_use, counted)
        for group, users in group_use.items():
            if len(users) > 1:
                for key, user in users.items():
                    self.problems[(self.title, key)] = "named only by its group \"%s\": %s" % (group, user)
        return len(counted)

    def find(self, node, role):
        found = []
        for child in self.children(node):
            if not self.showing(child):
                continue
            if child.getRole() == role:
                found.append(child)
            elif child.getRole() not in self.item_containers:
                found.extend(self.find(child, role))
        return found

    def current(self, tab):
        # Qt 6.4 marks the open page's tab as focused, not as selected.
        states = self.states(tab)
        return states.contains(self.at.STATE_SELECTED) or states.contains(self.at.STATE_FOCUSED)

    def turn_to(self, tab):
        tab.queryAction().doAction(0)
        poll("page \"%s\" to open" % tab.name, lambda: self.current(tab))

    def press(self, window, name):
        """Presses the button called name, as a screen reader's "activate" does."""
        for button in self.find(window, self.at.ROLE_PUSH_BUTTON):
            if button.name.strip() == name:
                button.queryAction().doAction(0)
                return
        fail("no button \"%s\" in %s" % (name, window.name))


class Programs:
    def __init__(self, pyatspi, services, env):
        self.at = pyatspi
        self.services = services
        self.env = env

    def application(self, child):
        def registered():
            desktop = self.at.Registry.getDesktop(0)
            desktop.clearCache()   # nothing here listens for the registry's news of a new program
            for app in desktop:
                try:
                    if app is not None and app.get_process_id() == child.pid:
                        app.set_cache_mask(0)   # read states afresh after each page turn
                        return app
                except Exception:
                    pass
            if child.poll() is not None:
                fail("%s ended with %s before it showed a window" % (child.args, child.returncode))
            return None
        return poll("%s on the accessibility bus" % " ".join(child.args), registered)

    def showing_windows(self, app, known=()):
        def ready():
            windows = []
            for window in app:
                if window is None or window.name in known:
                    continue
                states = window.getState()
                if states.contains(self.at.STATE_SHOWING) and window.childCount > 0:
                    windows.append(window)
            return windows
        return poll("a window of %s" % app.name, ready)

    def start(self, command, label):
        log = open(os.path.join(self.services.folder, label.replace(":", "-") + ".log"), "w")
        with log:
            return self.services.start(command, env=self.env, stdout=log, stderr=subprocess.STDOUT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vokari-window", required=True, help="open_vokari_window")
    parser.add_argument("--workshop", required=True)
    parser.add_argument("--editor", required=True)
    parser.add_argument("--events", required=True)
    parser.add_argument("--only", help="read only these targets, comma-separated (for a quick look)")
    args = parser.parse_args()

    if importlib.util.find_spec("pyatspi") is None:
        print("atspi_walk: SKIP: python3-pyatspi is not installed", file=sys.stderr)
        return 77

    folder = tempfile.mkdtemp(prefix="vokari-atspi-")
    os.chmod(folder, 0o700)
    services = Services(folder)
    try:
        return run(args, services, folder)
    finally:
        services.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


def run(args, services, folder):
    env = dict(os.environ)
    env["DISPLAY"] = start_display(services)
    session_address = start_buses(services, env)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    env.update(DBUS_SESSION_BUS_ADDRESS=session_address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               XDG_RUNTIME_DIR=folder, VOKARI_APPDIR=folder, VOKARI_AUDIO="null", VOKARI_DRY_RUN="1",
               VOKARI_TRACE=os.path.join(folder, "trace.jsonl"))
    env.pop("VOKARI_ANSWER", None)   # the message box is to be shown and read
    # libatspi finds the bus when it first connects, that is on import.
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = session_address
    import pyatspi

    walker = Walker(pyatspi)
    programs = Programs(pyatspi, services, env)
    events_log = os.path.join(os.environ.get("VOKARI_SOURCE_DIR", "."), "tests/fixtures/events/events.lst")
    wanted = set(args.only.split(",")) if args.only else None
    targets = []
    if not wanted or wanted - {"workshop", "editor", "events"}:
        names = subprocess.run([args.vokari_window, "--list"], env=env, capture_output=True, text=True,
                               timeout=WAIT_SECONDS, check=True).stdout.split()
        targets = [("vokari:" + name, [args.vokari_window, name], None) for name in names]
    targets += [("workshop", [args.workshop], None),
                ("editor", [args.editor], "New item"),
                ("events", [args.events, events_log], None)]
    if wanted:
        targets = [t for t in targets if t[0] in wanted or t[0].split(":")[-1] in wanted]

    started = time.monotonic()
    for label, command, dialog_button in targets:
        child = programs.start(command, label)
        try:
            app = programs.application(child)
            windows = programs.showing_windows(app)
            for window in windows:
                title = "%s \"%s\"" % (label, window.name)
                seen = walker.read_window(window, title)
                print("%-24s %-40s %3d focusable controls" % (label, '"%s"' % window.name, seen))
                if seen == 0:
                    walker.problems[(label, window.name)] = "nothing to focus in " + title
            if dialog_button:
                walker.press(windows[0], dialog_button)
                for dialog in programs.showing_windows(app, known={w.name for w in windows}):
                    title = "%s \"%s\"" % (label, dialog.name)
                    seen = walker.read_window(dialog, title)
                    print("%-24s %-40s %3d focusable controls" % (label, '"%s"' % dialog.name, seen))
                    if seen == 0:
                        walker.problems[(label, dialog.name)] = "nothing to focus in " + title
        finally:
            services.stop(child)
    print("read %d programs' windows in %.1f s" % (len(targets), time.monotonic() - started))

    for problem in sorted(walker.problems.values()):
        print("UNNAMED " + problem)
    if walker.problems:
        print("%d focusable controls without a name" % len(walker.problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
