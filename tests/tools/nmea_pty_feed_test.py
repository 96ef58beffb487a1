#!/usr/bin/env python3
"""tools/nmea-pty-feed: the fixes a receiver sends in a glitch and a stall, and how the check
counts the soundings that lie where the receiver went wrong."""

import importlib.machinery
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "nmea-pty-feed")
_loader = importlib.machinery.SourceFileLoader("nmea_pty_feed", TOOL)
_spec = importlib.util.spec_from_loader("nmea_pty_feed", _loader)
feed = importlib.util.module_from_spec(_spec)
_loader.exec_module(feed)


def parse(sentences):
    """The (hhmmss.ss, lat, lon) of the GGA and the knots of the RMC, if any, of a fix's bytes."""
    lines = sentences.decode("ascii").split("\r\n")
    gga = lines[0].split(",")
    lat = int(gga[2][:2]) + float(gga[2][2:]) / 60.0
    lon = int(gga[4][:3]) + float(gga[4][3:]) / 60.0
    knots = float(lines[1].split(",")[7]) if len(lines) > 2 else None
    return gga[1], (lat, lon), knots


class ReceiverFaults(unittest.TestCase):
    def setUp(self):
        feed.SPEED, feed.RMC, feed.REST_MS = 3.0, True, None
        feed.GLITCH = feed.STALL = None

    def test_a_glitch_reports_positions_off_for_its_time_then_the_true_ones(self):
        for moving in (False, True):
            feed.GLITCH = (10000, 12000, 150.0, moving)
            for ms in range(9800, 12400, 200):
                stamp, reported, knots = parse(feed.receiver_fix(ms, 200)[0])
                self.assertEqual(stamp, "1200%02d.%02d" % (ms // 1000, ms % 1000 // 10))
                self.assertAlmostEqual(knots, 3.0 * 3600 / 1852, places=1)
                inside = 10000 <= ms < 12000
                self.assertEqual(feed.receiver_fix(ms, 200)[1], "glitch" if inside else None)
                boat = feed.position(ms if moving or not inside else 10000)
                north = (reported[0] - boat[0]) * 111120.0
                self.assertAlmostEqual(north, 150.0 if inside else 0.0, delta=0.05, msg=ms)
                self.assertAlmostEqual(feed.metres_between((boat[0], reported[1]), boat), 0.0,
                                       delta=0.05, msg=ms)

    def test_a_stall_sends_the_last_position_on_under_running_times_and_its_speed(self):
        feed.STALL = (10000, 14000)
        for fix_ms in (200, 1000):
            for ms in range(8000, 15000, fix_ms):
                data, fault = feed.receiver_fix(ms, fix_ms)
                stamp, reported, knots = parse(data)
                inside = 10000 <= ms < 14000
                self.assertEqual(fault, "stall" if inside else None)
                self.assertEqual(stamp, "1200%02d.%02d" % (ms // 1000, ms % 1000 // 10))
                last = 10000 - fix_ms if inside else ms
                self.assertLess(feed.metres_between(reported, feed.position(last)), 0.05)
                # A re-sent epoch carries the speed it had, not the 0 of a boat at rest.
                self.assertAlmostEqual(knots, 3.0 * 3600 / 1852, places=1)
            wrong = feed.fault_positions(fix_ms)
            # The first stalled fixes lie within a metre of the boat; the later ones do not.
            self.assertEqual(len(wrong), sum(1 for ms in range(10000, 14000, fix_ms)
                                             if 3.0 * (ms - 10000 + fix_ms) / 1000 > 1.0))


class Check(unittest.TestCase):
    """The check of a saved chart: soundings off, at a glitch's positions, not stored."""

    def write_chart(self, path, records):
        header = bytearray(188)
        struct.pack_into("<ii", header, 164, 1, len(records))
        with open(path, "wb") as f:
            f.write(header)
            for lat, lon, depth in records:
                record = bytearray(44)
                struct.pack_into("<ddf", record, 0, lat, lon, depth)
                struct.pack_into("<ff", record, 28, 2.1213, 2.1213)
                f.write(record)

    def test_soundings_off_and_at_the_glitch_are_counted_and_listed(self):
        feed.SPEED, feed.GLITCH, feed.STALL, feed.REST_MS = 3.0, (10000, 12000, 150.0, False), None, None
        at_glitch = feed.position(10000)
        at_glitch = (at_glitch[0] + 150.0 / 111120.0, at_glitch[1])
        five_off = feed.position(13500)
        five_off = (five_off[0] + 5.0 / 111120.0, five_off[1])
        with tempfile.TemporaryDirectory() as folder:
            chart, log = os.path.join(folder, "c.mvd"), os.path.join(folder, "sent.txt")
            with open(log, "w") as f:
                f.write("3.00 9500\n3.01 10500\n3.02 11500\n3.03 13500\n3.04 20500\n")
            self.write_chart(chart, [(*feed.position(9500), 3.00), (*at_glitch, 3.01),
                                     (*five_off, 3.03)])
            run = subprocess.run(
                [sys.executable, TOOL, "--check", chart, "--log", log, "--speed", "3",
                 "--glitch-at", "10", "--glitch-for", "2", "--glitch-metres", "150",
                 "--until", "20"], capture_output=True, text=True)
        out = run.stdout
        self.assertEqual(run.returncode, 1, out)  # 3.02 is missing
        self.assertIn("depth sentences 4, soundings 3, depths with one sounding 3", out)
        self.assertIn("sent from 20.0 s on (not logged) 1, stored all the same 0", out)
        self.assertIn("depths not stored (counted without a fix, or lost) 1, sent at ms: 11500", out)
        self.assertIn("soundings more than 1 m off 2", out)
        self.assertIn("depth 3.01 m sent at 10500 ms: 148.94 m off", out)
        self.assertIn("depth 3.03 m sent at 13500 ms: 5.00 m off", out)
        self.assertIn("reported in a glitch or stall 1 (of 10 such positions)", out)


if __name__ == "__main__":
    unittest.main()
