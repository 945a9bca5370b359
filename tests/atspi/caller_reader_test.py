#!/usr/bin/python3
"""The caller's board (brenvola --tabellone) heard through the real accessibility stack.

The same private D-Bus session, AT-SPI bus, virtual screen and pyatspi client as the game's own
screen reader test. Space draws a number: the screen reader hears it with its meaning and the
count, without a key pressed, and the board's cell of that number is renamed "N, estratto"; the
number is the one the caller saved. V opens the claim check and says so.

    caller_reader_test.py --game build/brenvola --tree build/Brenvola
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_reader_test import Ear, fail, game_copy, game_windows, key, start_screen, \
    switch_accessibility_on  # noqa: E402

DRAWN = re.compile(r"^Estratto (\d+), .*Estratti (\d+), rimasti (\d+)$")


def find_caller(display):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Tabellone$"],
                           capture_output=True, text=True, env=dict(os.environ, DISPLAY=display))
    ids = found.stdout.split()
    return ids[-1] if ids else None


def saved_draw(root):
    path = os.path.join(root, "game", "Brenvola", "Dati", "Tabellone.txt")
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("Estratti:"):
                    return [int(n) for n in line.split(":", 1)[1].split()]
    except OSError:
        pass
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--tree", required=True)
    args = parser.parse_args()

    if "BRENVOLA_PRIVATE_BUS" not in os.environ:
        os.environ["BRENVOLA_PRIVATE_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv)

    started = time.monotonic()
    xvfb, display = start_screen()
    launcher = switch_accessibility_on()
    os.environ["DISPLAY"] = display
    import pyatspi  # after the bus and the screen, so the client finds both
    ear = Ear(pyatspi)

    root = tempfile.mkdtemp(prefix="brenvola-caller-atspi-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=os.path.join(root, "home"),
               XDG_DATA_HOME=os.path.join(root, "data"), SDL_AUDIODRIVER="dummy")
    caller = subprocess.Popen([game_copy(args.game, args.tree, root), "--tabellone"], env=env)
    try:
        if not ear.pump(lambda: len(game_windows(pyatspi)) > 0, 30):
            fail("the caller's board never appeared to the screen reader")
        ear.pump(lambda: False, 1.0)
        names = {w.name for w in game_windows(pyatspi)}
        print("windows: %r" % sorted(names), flush=True)
        if not any("Tabellone" in n for n in names):
            fail("no window named Tabellone: %r" % names)

        # Space draws; the draw is heard as it happens.
        heard_before = len(ear.notifications)
        for _ in range(10):
            window = find_caller(display)
            if window:
                subprocess.run(["xdotool", "windowfocus", "--sync", window],
                               env=dict(os.environ, DISPLAY=display))
                key(display, "space")
            if ear.pump(lambda: any(DRAWN.match(n) for _, n in ear.notifications[heard_before:]), 3):
                break
        else:
            fail("no draw was heard; heard %r" % [n for _, n in ear.notifications])
        said = [n for _, n in ear.notifications[heard_before:] if DRAWN.match(n)][0]
        number, drawn, left = (int(g) for g in DRAWN.match(said).groups())
        print("heard: " + said, flush=True)
        if (drawn, left) != (1, 89):
            fail("the first draw was heard as %d drawn, %d left" % (drawn, left))
        if saved_draw(root) != [number]:
            fail("heard %d, but the caller saved %r" % (number, saved_draw(root)))
        if not ear.pump(lambda: any(name == "%d, estratto" % number for _, name in ear.names), 5):
            fail("the board's cell of %d was not renamed; renamed: %r" % (number, [n for _, n in ear.names]))
        print("cell renamed: %d, estratto" % number, flush=True)

        # V: the claim check opens and says what to do.
        heard_before = len(ear.notifications)
        key(display, "v")
        if not ear.pump(lambda: any(n.startswith("Verifica cartella") for _, n in
                                    ear.notifications[heard_before:]), 5):
            fail("V was not heard; heard %r" % [n for _, n in ear.notifications[heard_before:]])
        print("PASS in %.1f s" % (time.monotonic() - started), flush=True)
        return 0
    finally:
        for process in (caller, launcher, xvfb):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
