#!/usr/bin/python3
"""The real game heard through the real Linux accessibility stack, as a screen reader hears it.

A private D-Bus session, the AT-SPI bus launcher with accessibility switched on, a virtual X
screen, the game started on it, and a client listening with pyatspi. The test asserts that a
draw brings a notification with the drawn number as it appears, that E takes the focus to the
drawn number's cell when the player holds it and says the draw again when the focus is there
already, and that Space makes that cell checked; that the
main window is a frame; and that the events the game sends as the main window opens and from
one draw to the next stay far from a flood.

    screen_reader_test.py --game build/brenvola --tree build/Brenvola [--measure-only]
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Far above what the game sends (a few dozen), far below a flood (the big board's ninety
# numbers shown and hidden one by one at every draw).
OPEN_EVENTS_AT_MOST = 200
TURN_EVENTS_AT_MOST = 100

DRAWN = re.compile(r"^Estratto (\d+): (ce l'hai, riga (\d), colonna (\d)|non ce l'hai)")


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def start_screen():
    """Xvfb on the first free display; returns the process and the display name."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        fail("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def switch_accessibility_on():
    """The AT-SPI bus with accessibility enabled, as a desktop does when a screen reader runs."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        owned = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                                "--object-path", "/org/freedesktop/DBus", "--method",
                                "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"],
                               capture_output=True, text=True)
        if "true" in owned.stdout:
            done = subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                                   "--object-path", "/org/a11y/bus", "--method",
                                   "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                                   "IsEnabled", "<true>"], capture_output=True)
            if done.returncode == 0:
                return launcher
        time.sleep(0.05)
    fail("the AT-SPI bus launcher did not answer")


def game_copy(exe, tree, root):
    """The game in a folder of its own: its data files copied, the pictures and sounds linked."""
    game = os.path.join(root, "game")
    os.makedirs(os.path.join(game, "Brenvola"))
    for folder in ("home", "data"):
        os.makedirs(os.path.join(root, folder))
    shutil.copy(exe, os.path.join(game, "brenvola"))
    for entry in os.listdir(tree) if os.path.isdir(tree) else []:
        source = os.path.join(os.path.abspath(tree), entry)
        target = os.path.join(game, "Brenvola", entry)
        if entry == "Dati":
            shutil.copytree(source, target)
        else:
            os.symlink(source, target)
    return os.path.join(game, "brenvola")


class Ear:
    """What a screen reader gets: every event of the game, the notifications with their names
    taken as they appear, the focus and the checked cells."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.events = []          # (time, type)
        self.notifications = []   # (time, name)
        self.focused = []         # (time, name, role name)
        self.checked = []         # (time, name, detail1)
        self.names = []           # (time, new name) of renamed cells
        pyatspi.Registry.registerEventListener(self.on_event, "object", "window", "focus")

    def on_event(self, event):
        try:
            if event.host_application is None or event.host_application.name.lower() != "brenvola":
                return
        except Exception:
            return
        now = time.monotonic()
        self.events.append((now, event.type))
        try:
            # The name is taken now: a notice keeps its words only until its next turn.
            if event.type.startswith("object:state-changed:showing") and event.detail1 and \
                    event.source.getRole() == self.pyatspi.ROLE_NOTIFICATION:
                self.notifications.append((now, event.source.name))
                print("  heard: " + event.source.name, flush=True)
            elif event.type.startswith("object:state-changed:focused") and event.detail1:
                self.focused.append((now, event.source.name, event.source.getRoleName()))
            elif event.type.startswith("object:state-changed:checked"):
                self.checked.append((now, event.source.name, event.detail1))
            elif event.type.startswith("object:property-change:accessible-name"):
                self.names.append((now, event.source.name))
        except Exception:
            pass

    def pump(self, until, seconds):
        """Delivers events until the condition holds or the time is up."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.pending():
                context.iteration(False)
            if until():
                return True
            time.sleep(0.01)
        return until()

    def count(self, start, end, prefix=""):
        return sum(1 for t, kind in self.events if start <= t < end and kind.startswith(prefix))


def find_window(display):
    """The X id of the game's visible window, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Brenvola$"],
                           capture_output=True, text=True, env=dict(os.environ, DISPLAY=display))
    ids = found.stdout.split()
    return ids[-1] if ids else None


def key(display, name):
    subprocess.run(["xdotool", "key", name], env=dict(os.environ, DISPLAY=display), check=True)


def game_windows(pyatspi):
    """The game's top-level windows as the screen reader sees them."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name.lower() == "brenvola":
            return [w for w in app if w is not None]
    return []


def players_cells(pyatspi):
    """The numbered cells of the player's board."""
    found = []

    def walk(node, depth):
        for child in node:
            if child is None:
                continue
            if child.getRole() == pyatspi.ROLE_TABLE_CELL and \
                    child.description.startswith("La tua cartella") and child.name[:1].isdigit():
                found.append(child)
            elif depth < 3 and child.childCount:
                walk(child, depth + 1)

    for window in game_windows(pyatspi):
        walk(window, 1)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--measure-only", action="store_true",
                        help="only count the events (for a game without announcements)")
    parser.add_argument("--seconds", type=float, default=40)
    args = parser.parse_args()

    if "BRENVOLA_PRIVATE_BUS" not in os.environ:
        # Everything below runs on a D-Bus session of its own, gone when the test ends.
        os.environ["BRENVOLA_PRIVATE_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)

    started = time.monotonic()
    xvfb, display = start_screen()
    launcher = switch_accessibility_on()
    os.environ["DISPLAY"] = display
    import pyatspi  # after the bus and the screen, so the client finds both
    ear = Ear(pyatspi)

    root = tempfile.mkdtemp(prefix="brenvola-atspi-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=os.path.join(root, "home"),
               XDG_DATA_HOME=os.path.join(root, "data"), SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([game_copy(args.game, args.tree, root)], env=env)
    try:
        # The splash: Enter keeps the name it shows and opens the main window.
        if not ear.pump(lambda: len(game_windows(pyatspi)) > 0, 30):
            fail("the game never appeared to the screen reader")
        ear.pump(lambda: False, 1.0)
        opened = time.monotonic()
        for _ in range(20):
            if find_window(display):
                key(display, "Return")
            if ear.pump(lambda: any(role == "table cell" for _, _, role in ear.focused), 1.5):
                break
        else:
            fail("the main window never took the focus")
        # Everything the opening sends, until it has been quiet for a second.
        last = len(ear.events)
        while True:
            ear.pump(lambda: False, 1.0)
            if len(ear.events) == last:
                break
            last = len(ear.events)
        at_open = [e for e in ear.events if e[0] >= opened]
        frame_roles = {"%s (%s)" % (w.name, w.getRoleName()) for w in game_windows(pyatspi)
                       if w.getState().contains(pyatspi.STATE_SHOWING)}
        print("events as the main window opens: %d (showing %d)" % (
            len(at_open), sum(1 for e in at_open if e[1].startswith("object:state-changed:showing"))))
        print("windows shown: " + ", ".join(sorted(frame_roles)), flush=True)
        if not args.measure_only:
            if "Brenvola (frame)" not in frame_roles:
                fail("the main window is not a frame named Brenvola: %r" % frame_roles)
            # Thousands of events here flood a screen reader's queue; a window that shows as
            # one object sends a few dozen at most.
            if len(at_open) > OPEN_EVENTS_AT_MOST:
                fail("%d events as the main window opens" % len(at_open))

        # Alt+N starts the game at once.
        key(display, "alt+n")
        if args.measure_only:
            # The player marks through the cells' own action, as a screen reader user can in
            # any version of the game; the draws are told by the big board's renamed numbers.
            cells = players_cells(pyatspi)
            pressed = set()
            begin = time.monotonic()
            deadline = begin + args.seconds
            while time.monotonic() < deadline:
                ear.pump(lambda: False, 0.2)
                for _, name in ear.names:
                    if not name.endswith(", estratto") or name in pressed:
                        continue
                    pressed.add(name)
                    number = name.split(",")[0]
                    for cell in cells:
                        if cell.name.split(",")[0] == number:
                            cell.queryAction().doAction(0)
            drawn = sorted(t for t, name in ear.names if name.endswith(", estratto"))
            if len(drawn) >= 3:
                span = (drawn[1], drawn[-1])
                draws = len(drawn) - 2
                print("draws measured: %d; per draw: %.0f events, %.0f showing" % (
                    draws, ear.count(span[0], span[1]) / draws,
                    ear.count(span[0], span[1], "object:state-changed:showing") / draws))
            else:
                print("too few draws in %.0f s to measure" % (time.monotonic() - begin))
            return 0

        # Draws until one the player holds; every draw is heard with its number.
        held = None
        heard = 0
        deadline = time.monotonic() + args.seconds
        while held is None and time.monotonic() < deadline:
            if not ear.pump(lambda: len(ear.notifications) > heard, deadline - time.monotonic()):
                break
            for _, name in ear.notifications[heard:]:
                m = DRAWN.match(name)
                if m and m.group(3):
                    held = (int(m.group(1)), int(m.group(3)), int(m.group(4)))
            heard = len(ear.notifications)
        draws = [n for _, n in ear.notifications if DRAWN.match(n)]
        if not draws:
            fail("no draw was announced; heard: %r" % [n for _, n in ear.notifications])
        if held is None:
            fail("no drawn number on the player's board within %.0f s" % args.seconds)
        number, row, column = held
        print("a draw the player holds: %d, row %d, column %d" % held, flush=True)

        # E: the focus on that cell, which says its number. With the focus there already (the
        # main window opens on the first cell), a move would be silent, so the draw is said
        # again instead. Whichever comes first, the second E brings the other.
        def heard_held(since):
            return any(n.startswith("Estratto %d: ce l'hai, riga %d, colonna %d" % held)
                       for _, n in ear.notifications[since:])

        already = bool(ear.focused) and ear.focused[-1][1].startswith("%d, " % number)
        for _ in range(2):
            focused_before = len(ear.focused)
            heard_before = len(ear.notifications)
            key(display, "e")
            if already:
                if not ear.pump(lambda: heard_held(heard_before), 5):
                    fail("E on the focused cell of %d said nothing; heard %r" % (
                        number, [n for _, n in ear.notifications[heard_before:]]))
                print("E: heard " + [n for _, n in ear.notifications[heard_before:]][-1], flush=True)
            else:
                if not ear.pump(lambda: any(name.startswith("%d, " % number) for _, name, _ in
                                            ear.focused[focused_before:]), 5):
                    fail("E did not take the focus to %d; focus went to %r" % (
                        number, ear.focused[focused_before:]))
                print("E: focus on " + [n for _, n, _ in ear.focused[focused_before:]][-1], flush=True)
                already = True

        # Space: the cell becomes checked, and the mark is heard.
        checked_before = len(ear.checked)
        key(display, "space")
        if not ear.pump(lambda: any(name.startswith("%d, " % number) and detail for _, name, detail in
                                    ear.checked[checked_before:]), 5):
            fail("Space did not check the cell of %d; checked events: %r" % (number, ear.checked[checked_before:]))
        if not ear.pump(lambda: any(n.startswith("%d segnato" % number) for _, n in ear.notifications), 5):
            fail("the mark of %d was not heard" % number)
        print("Space: cell checked, heard the mark", flush=True)

        # The next draw, to count what a whole turn sends.
        marked = time.monotonic()
        count = len(ear.notifications)
        if ear.pump(lambda: any(DRAWN.match(n) for _, n in ear.notifications[count:]), 20):
            t_next = [t for t, n in ear.notifications[count:] if DRAWN.match(n)][0]
            turn = ear.count(marked, t_next + 0.5)
            print("from the mark to the next draw: %d events (showing %d)" % (
                turn, ear.count(marked, t_next + 0.5, "object:state-changed:showing")))
            if turn > TURN_EVENTS_AT_MOST:
                fail("%d events from the mark to the next draw" % turn)
        print("PASS in %.1f s" % (time.monotonic() - started), flush=True)
        return 0
    finally:
        for process in (game, launcher, xvfb):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
