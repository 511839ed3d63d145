#!/usr/bin/env python3
"""Measures the desktop game as a family runs it: drop-outs in its sound, and what a still screen costs.

  tools/measure_desktop.py dropouts [--busy] [--seconds 10]
  tools/measure_desktop.py cpu [--seconds 15] [PLACE ...]
      places: intro hall toolroom quit muted silent subgame (default: all of them)

Both run the real program from build/game (--game DIR for another) on a copy of its folder, in a virtual
screen of their own (Xvfb, 800 x 600, so the game's full screen is its own picture) with a PulseAudio server
of their own whose only output is a null sink; xdotool clicks through the start-up window and the game.
Nothing of the desktop's own sound or screen is touched.

dropouts: the game's music is a steady 1 kHz tone; the sink's monitor is recorded with parecord for
--seconds while the intro plays, and every stretch of a quarter millisecond or more without the tone is a
drop-out. --busy keeps every core but one busy meanwhile.

cpu: the game is started afresh for each place, brought there, the pointer left still, and its CPU is read
from /proc/PID/stat (user and system time, in clock ticks) and, finer, from each thread's schedstat (time on
a CPU, in nanoseconds) over --seconds. "silent" is the hall of a game without music (no voice plays);
"subgame" is the dog room's game, playing.

Needs Xvfb, pulseaudio, pulseaudio-utils (pactl, parecord) and xdotool: CB_WITH_MEASURE=1 ./scripts/deps.sh
installs them. The exit status is 1 when a measurement could not be made (the game did not start, no sound
reached the sink), 2 when called wrongly.
"""
import argparse
import array
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 44100
PLACES = ["intro", "hall", "toolroom", "quit", "muted", "silent", "subgame"]


class Failed(Exception):
    """A measurement that could not be made, with the reason."""


def run_quiet(args, env, timeout=10):
    return subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=timeout)


class Stage:
    """A private PulseAudio server with a null sink, a private Xvfb, and a copy of the game folder."""

    def __init__(self, game_dir, music=None):
        self.dir = tempfile.mkdtemp(prefix="critterbet-measure-")
        self.processes = []
        self.env = dict(os.environ)
        for name in ("PULSE_SERVER", "PULSE_SINK", "DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        runtime = os.path.join(self.dir, "run")
        os.mkdir(runtime, 0o700)
        self.env.update(HOME=self.dir, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=os.path.join(runtime, "pulse"))
        self.game = os.path.join(self.dir, "game")
        shutil.copytree(game_dir, self.game, symlinks=True)
        music_file = find_music(self.game)
        if music == "none":
            os.remove(music_file)
        elif music == "tone":
            write_tone(music_file, seconds=120)
        # Straight to the start-up window: the age group was asked, the last run ended well, the sound
        # as it comes.
        for name, line in (("DialogMode.txt", "On"), ("GameRunning.txt", "Off")):
            with open(os.path.join(self.game, name), "w", newline="") as f:
                f.write(line + "\r\n")
        volume = os.path.join(self.game, "SoundVolume.txt")
        if os.path.exists(volume):
            os.remove(volume)

    def start(self):
        log = open(os.path.join(self.dir, "pulseaudio.log"), "w")
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--log-target=stderr",
                    "--load=module-null-sink sink_name=measure", "--load=module-native-protocol-unix"],
                   stdout=log, stderr=log)
        wait_for(lambda: run_quiet(["pactl", "info"], self.env).returncode == 0, 10,
                 "the private PulseAudio server did not start (see %s)" % log.name)
        read_end, write_end = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                   pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Xvfb writes the number and then a new line, and ends if nobody reads them both.
        number = b""
        while not number.endswith(b"\n"):
            part = os.read(read_end, 32)
            if not part:
                break
            number += part
        os.close(read_end)
        number = number.decode().strip()
        if not number:
            raise Failed("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def spawn(self, args, **kwargs):
        process = subprocess.Popen(args, env=self.env, **kwargs)
        self.processes.append(process)
        return process

    def start_game(self):
        """Starts the program and clicks Play! in its start-up window; returns the game's process."""
        before = set(visible_windows(self.env))
        log = open(os.path.join(self.dir, "game.log"), "w")
        game = self.spawn([os.path.join(self.game, "critterbet")], cwd=self.game, stdout=log, stderr=log)
        prompt = []

        def prompt_shown():
            # The start-up window is the widest new window (the role model beside it is narrow).
            windows = [w for w in visible_windows(self.env) if w not in before]
            sizes = [(window_size(self.env, w), w) for w in windows]
            sizes = [(size, w) for size, w in sizes if size and size[0] > 300]
            if sizes:
                prompt.append(max(sizes)[1])
            return bool(prompt)

        wait_for(prompt_shown, 20, "the start-up window did not come up (see %s)" % log.name, game)
        time.sleep(1)
        # Play! lies in the start-up window's first button, 203, 152 from its corner.
        self.xdo("mousemove", "--window", prompt[0], "203", "152", "click", "1")
        wait_for(lambda: any(window_size(self.env, w) == (800, 600) for w in visible_windows(self.env)
                             if w not in before), 20,
                 "the game window did not come up after Play! (see %s)" % log.name, game)
        return game

    def xdo(self, *args):
        result = run_quiet(["xdotool"] + list(args), self.env)
        if result.returncode != 0:
            raise Failed("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))

    def click(self, x, y, wait=2.0):
        self.xdo("mousemove", str(x), str(y), "click", "1")
        time.sleep(wait)

    def key(self, name, wait=1.5):
        self.xdo("key", name)
        time.sleep(wait)

    def close(self, keep=False):
        """Ends what was started; keeps the folder (with the logs) when keep."""
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if keep:
            print("measure_desktop: the logs are kept in %s" % self.dir, file=sys.stderr)
        else:
            shutil.rmtree(self.dir, ignore_errors=True)


def wait_for(condition, seconds, failure, process=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        if process is not None and process.poll() is not None:
            raise Failed("%s: the program ended with status %d" % (failure, process.returncode))
        time.sleep(0.2)
    raise Failed(failure)


def visible_windows(env):
    result = run_quiet(["xdotool", "search", "--onlyvisible", "--name", ""], env)
    return result.stdout.split()


def window_size(env, window):
    result = run_quiet(["xdotool", "getwindowgeometry", "--shell", window], env)
    values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
    try:
        return int(values["WIDTH"]), int(values["HEIGHT"])
    except (KeyError, ValueError):
        return None


def find_music(game):
    info = next((n for n in os.listdir(game) if n.lower() == "info"), None)
    if info:
        for name in os.listdir(os.path.join(game, info)):
            if name.lower() == "doodle.wma":
                return os.path.join(game, info, name)
    raise Failed("the game in %s has no Info/doodle.wma to stand the tone in for" % game)


def write_tone(path, seconds):
    """A 1 kHz tone at half of full scale, as 16-bit WAV (the decoder goes by what a file holds, not its name)."""
    period = [int(16383 * math.sin(2 * math.pi * 1000 * i / RATE)) for i in range(441)]  # 10 whole periods
    block = b"".join(struct.pack("<hh", v, v) for v in period)
    frames = block * (seconds * RATE // 441)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def gaps_of(raw):
    """The stretches of at least 0.25 ms without the tone in a recording (16-bit stereo), in frames, from the
    tone's first sample on; and the recording's length from there and its peak."""
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 4 * 4])
    left = samples[0::2]
    quiet = int(0.01 * 32768)
    first = next((i for i, v in enumerate(left) if abs(v) > quiet), None)
    if first is None:
        return None
    gaps, run = [], 0
    for v in left[first:]:
        if -quiet < v < quiet:
            run += 1
        else:
            if run >= RATE // 4000:
                gaps.append(run)
            run = 0
    peak = max(abs(v) for v in left[first:]) / 32768
    return gaps, len(left) - first, peak


def busy_cores():
    count = max(1, (os.cpu_count() or 2) - 1)
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def measure_dropouts(args):
    stage = Stage(args.game, music="tone")
    busy = []
    failed = True
    try:
        stage.start()
        stage.start_game()
        time.sleep(2)
        if args.busy:
            busy = busy_cores()
            time.sleep(0.5)
        raw_path = os.path.join(stage.dir, "recording.raw")
        recorder = stage.spawn(["parecord", "--device=measure.monitor", "--raw", "--format=s16le",
                                "--rate=%d" % RATE, "--channels=2", raw_path])
        time.sleep(args.seconds + 0.5)
        recorder.terminate()
        recorder.wait()
        with open(raw_path, "rb") as f:
            found = gaps_of(f.read())
        if found is None:
            raise Failed("no tone reached the sink: the game's sound did not play (see %s)"
                         % os.path.join(stage.dir, "game.log"))
        gaps, frames, peak = found
        seconds = frames / RATE
        if seconds < args.seconds * 0.9:
            raise Failed("only %.1f s of the tone were recorded" % seconds)
        longest = max(gaps, default=0) * 1000 / RATE
        total = sum(gaps) * 1000 / RATE
        print("%.1f s of the tone recorded%s: %d drop-outs, %.1f ms in all, the longest %.1f ms (peak %.2f)"
              % (seconds, " with %d busy cores" % len(busy) if busy else "", len(gaps), total, longest, peak))
        failed = False
    finally:
        for process in busy:
            process.kill()
            process.wait()
        stage.close(keep=failed)


def cpu_times(pid):
    """(user + system clock ticks of the process, {thread name: ns on a CPU}) now."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                name = f.read().strip()
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                ns = int(f.read().split()[0])
        except OSError:
            continue
        threads[(tid, name)] = ns
    return ticks, threads


def go_to(stage, place):
    if place == "intro":
        return
    stage.click(400, 455)  # the intro's Play: the hall
    if place == "toolroom":
        stage.click(230, 300)
    elif place == "quit":
        stage.key("Escape")
    elif place == "muted":
        stage.key("m")
    elif place == "subgame":
        stage.click(380, 300)  # the dog's door
        stage.click(95, 95)  # the dog room's game
        stage.click(400, 295)  # its Play
    stage.xdo("mousemove", "790", "590")  # a corner where nothing answers the pointer


def measure_cpu(args):
    places = args.places or PLACES
    for place in places:
        if place not in PLACES:
            print("unknown place %r (places: %s)" % (place, " ".join(PLACES)), file=sys.stderr)
            return 2
    hz = os.sysconf("SC_CLK_TCK")
    for place in places:
        stage = Stage(args.game, music="none" if place == "silent" else None)
        failed = True
        try:
            stage.start()
            game = stage.start_game()
            time.sleep(2)
            go_to(stage, place)
            time.sleep(2)
            ticks0, threads0 = cpu_times(game.pid)
            time.sleep(args.seconds)
            ticks1, threads1 = cpu_times(game.pid)
            if game.poll() is not None:
                raise Failed("the game ended while it was measured")
            stat = (ticks1 - ticks0) * 100.0 / hz / args.seconds
            spent = {key: ns - threads0.get(key, 0) for key, ns in threads1.items()}
            total = sum(spent.values()) / 1e9 / args.seconds * 100
            busiest = sorted(spent.items(), key=lambda item: -item[1])[:4]
            detail = ", ".join("%s %.2f%%" % (name, ns / 1e9 / args.seconds * 100)
                               for (tid, name), ns in busiest if ns > 0)
            print("%-9s %5.2f%% of a core (/proc/PID/stat: %.2f%%) over %d s; %s"
                  % (place, total, stat, args.seconds, detail))
            sys.stdout.flush()
            failed = False
        finally:
            stage.close(keep=failed)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "game"),
                        help="the game folder to copy (default: build/game)")
    commands = parser.add_subparsers(dest="command", required=True)
    dropouts = commands.add_parser("dropouts", help="count drop-outs of a steady tone as the game's music")
    dropouts.add_argument("--busy", action="store_true", help="keep every core but one busy meanwhile")
    dropouts.add_argument("--seconds", type=float, default=10)
    cpu = commands.add_parser("cpu", help="the CPU a still screen costs")
    cpu.add_argument("--seconds", type=int, default=15)
    cpu.add_argument("places", nargs="*")
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "pulseaudio", "pactl", "parecord", "xdotool") if not shutil.which(tool)]
    if missing:
        print("missing: %s (CB_WITH_MEASURE=1 ./scripts/deps.sh installs them)" % " ".join(missing),
              file=sys.stderr)
        return 2
    if not os.path.exists(os.path.join(args.game, "critterbet")):
        print("no game at %s: build it first (./scripts/test or cmake --build build)" % args.game, file=sys.stderr)
        return 2
    try:
        if args.command == "dropouts":
            measure_dropouts(args)
            return 0
        return measure_cpu(args)
    except Failed as failure:
        print("measure_desktop: %s" % failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
