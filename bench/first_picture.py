#!/usr/bin/env python3
"""Exec to the first picture and to the first sound of the desktop player, in wall time.

Each run starts a private Xvfb (black root, no window manager), then the player with SDL's disk
audio driver writing into a regular file and Esc typed at 0.1 s of show time; the time is taken
just before the player is started. The first picture is the first poll of the screen (XGetImage
of the whole root) that finds a pixel that is not black; the first sound the first poll of the
sound file that finds a byte that is not zero in what it has grown by (the device plays 32-bit
floats, so a sample that is not silence has one). The sound file is a regular file, not a FIFO:
the disk driver opens its file anew each time the player opens the device (it is open only while
there is sound), and writes at the device's own pace whether or not anything reads it.

With --mute the players are run muted and only the first picture is taken. Without it each run
takes both, sound on. Prints the median and spread of each over the runs, for each player given.

  bench/first_picture.py [--runs N] [--mute] PLAYER [PLAYER...]
"""
import argparse
import ctypes
import os
import statistics
import subprocess
import tempfile
import threading
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
W, H = 800, 600
# Esc at 0.1 s of show time ends the opening with its siren, whose first tone is the first sound.
KEYS = "0.1:Esc"
Z_PIXMAP = 2
BLACK = bytes(W * H * 4)


def free_display():
    for n in range(600, 700):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise SystemExit("no free display number")


def first_sound(path, start, stop, result):
    offset = 0
    while not stop.is_set() and time.monotonic() < start + 10:
        try:
            with open(path, "rb") as sound:
                if os.fstat(sound.fileno()).st_size < offset:
                    offset = 0  # opened anew by the device, which truncates it
                sound.seek(offset)
                data = sound.read()
        except FileNotFoundError:
            data = b""
        if data.strip(b"\0"):
            result.append(time.monotonic() - start)
            return
        offset += len(data)
        time.sleep(0.0005)


def run_once(player, mute):
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{W}x{H}x24", "-br",
                             "-nolisten", "tcp", "-displayfd", "1"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    xvfb.stdout.readline()
    display = x11.XOpenDisplay(f":{n}".encode())
    root = x11.XDefaultRootWindow(display)
    with tempfile.TemporaryDirectory() as folder:
        sound_file = os.path.join(folder, "sound")
        env = dict(os.environ, DISPLAY=f":{n}", SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=sound_file)
        env.pop("WAYLAND_DISPLAY", None)
        sound = []
        start = time.monotonic()
        stop = threading.Event()
        reader = None if mute else threading.Thread(target=first_sound,
                                                    args=(sound_file, start, stop, sound))
        if reader:
            reader.start()
        show = subprocess.Popen([player, "--seed", "1", "--clock", "12:00:00", "--keys", KEYS] +
                                (["--mute"] if mute else []), env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        picture = None
        while picture is None and time.monotonic() - start < 10:
            image = x11.XGetImage(display, root, 0, 0, W, H, 0xFFFFFF, Z_PIXMAP)
            if image:
                data = ctypes.cast(image + 16, ctypes.POINTER(ctypes.c_void_p))[0]
                if ctypes.string_at(data, W * H * 4) != BLACK:
                    picture = time.monotonic() - start
                x11.XFree(data)
                x11.XFree(image)
        if picture is None:
            stop.set()
        if reader:
            reader.join()
        show.terminate()
        show.wait()
    x11.XCloseDisplay(display)
    xvfb.terminate()
    xvfb.wait()
    return picture, (sound[0] if sound else None)


def spread(values):
    values = [v * 1000 for v in values if v is not None]
    if not values:
        return "-"
    return f"{statistics.median(values):.0f} ms ({min(values):.0f}-{max(values):.0f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--mute", action="store_true")
    parser.add_argument("players", nargs="+")
    args = parser.parse_args()
    results = {p: [] for p in args.players}
    for _ in range(args.runs):
        for player in args.players:  # in turn, so that both see the same load
            results[player].append(run_once(player, args.mute))
    for player, runs in results.items():
        print(f"{player}: first picture {spread([r[0] for r in runs])}, "
              f"first sound {spread([r[1] for r in runs])}")


if __name__ == "__main__":
    main()
