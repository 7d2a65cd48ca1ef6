#!/usr/bin/env python3
"""The content script's own rules on small stage rows: glass that would drop a starting ball
before the race, and stages seen in a mirror."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import make_content as mc  # noqa: E402

BY_NO = {s.number: s for s in mc.all_strips()}
TWO = mc.balls(11, 1.0, 12, 1.0)


def glass_errors(blocks, ball=TWO):
    stage = mc.Stage(1, 1001, 1, blocks, 50, 80, ball)
    rep = mc.Report()
    mc.check_glass_under_balls(stage, stage.parsed_blocks(), BY_NO, rep)
    return rep.errors


class GlassUnderBalls(unittest.TestCase):
    def test_each_case(self):
        cases = [
            # The balls at -0.7 and 0.7 rest on the two middle bricks.
            (["01_G1_G2", "03"], TWO, ["glass 1_1", "glass 1_2"]),
            (["01_G0_G3", "03"], TWO, []),
            # Glass lower down is met only once a tap lets a ball through.
            (["01", "03_G1_G2"], TWO, []),
            # A ball over a slit sinks in and leans on the middle column's corner.
            (["06_G1"], TWO, ["glass 6_1"]),
            # On the chevrons the balls touch only the middle tile of the top course.
            (["09_G0_G2"], TWO, []),
            (["09_G1"], TWO, ["glass 9_1"]),
            # One ball sits on the seam of the middle bricks: both hold it.
            (["01_G2"], mc.ONE, ["glass 1_2"]),
        ]
        for blocks, ball, expected in cases:
            with self.subTest(blocks=blocks):
                errors = glass_errors(blocks, ball)
                self.assertEqual(len(errors), len(expected), errors)
                for text, error in zip(expected, errors):
                    self.assertIn(text + " lies under a starting ball", error)


class Mirror(unittest.TestCase):
    def test_a_mirrored_row_swaps_the_ramps_the_goal_side_and_the_balls(self):
        row = (27, ["07", "11_S4", "04_G5", "02"], 36, 52, mc.balls(13, 0.9, 21, 1.0))
        self.assertEqual(mc.mirrored(row, 200),
                         (200, ["07", "11_S7", "03_G6", "02"], 64, 52, mc.balls(21, 1.0, 13, 0.9)))

    def test_a_material_lands_on_the_tile_where_the_mirror_puts_it(self):
        for text in ["01_S0_G5", "03_B1", "12_B1_S6", "13_G1_G8", "09_B3"]:
            with self.subTest(text=text):
                image = mc.mirror_block(text, BY_NO)
                number = int(text.split("_")[0])
                src, dst = BY_NO[number], BY_NO[int(image.split("_")[0])]
                for token, mirrored in zip(sorted(text.split("_")[1:], key=lambda t: t[0]),
                                           sorted(image.split("_")[1:], key=lambda t: t[0])):
                    self.assertEqual(token[0], mirrored[0])
                    cx, cy = mc.centroid(src.tiles[int(token[1:])])
                    mx, my = mc.centroid(dst.tiles[int(mirrored[1:])])
                    self.assertAlmostEqual(mx, -cx, places=2)
                    self.assertAlmostEqual(my, cy, places=2)

    def test_twice_in_a_mirror_is_the_row_itself(self):
        def tidy(text):
            parts = text.split("_")
            return "_".join([parts[0]] + sorted(parts[1:], key=lambda t: int(t[1:])))
        mirrored_any = 0
        for row in mc.LEVELS:
            try:
                back = mc.mirrored(mc.mirrored(row, row[0]), row[0])
            except ValueError:
                continue  # a strip without a mirror image
            mirrored_any += 1
            with self.subTest(level=row[0]):
                self.assertEqual([tidy(b) for b in back[1]], [tidy(b) for b in row[1]])
                self.assertEqual(back[2:], row[2:])
        self.assertGreater(mirrored_any, 10)

    def test_a_strip_without_a_mirror_image_is_refused(self):
        with self.assertRaisesRegex(ValueError, "Block_10 has no mirror image"):
            mc.mirror_block("10", BY_NO)


if __name__ == "__main__":
    unittest.main()
