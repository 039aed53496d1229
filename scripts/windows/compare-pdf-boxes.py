#!/usr/bin/env python3
"""Compares two PDFs of the same report word by word: the text of every word and its box
(pdftotext -bbox, in points), page by page, and the fonts each PDF embeds (pdffonts).

Usage: compare-pdf-boxes.py REFERENCE.pdf OTHER.pdf [TOLERANCE_PT]
Prints the pages and words of each, every word whose text differs (a time of day that differs
is the emission stamp: reported, not a difference), the largest move of a box
edge, and the embedded fonts; exit status 1 when the pages or words differ or a box moved by
more than the tolerance (default 0.5 pt).
"""

import re
import subprocess
import sys
import xml.etree.ElementTree as ET

CLOCK = re.compile(r"^\d\d:\d\d:\d\d$")


def words(pdf):
    xhtml = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                           text=True).stdout
    # pdftotext writes XHTML with a namespace; drop it so the tags read plainly.
    xhtml = re.sub(r'\sxmlns="[^"]+"', "", xhtml, count=1)
    root = ET.fromstring(xhtml)
    pages = []
    for page in root.iter("page"):
        pages.append([(w.text or "", tuple(float(w.get(k)) for k in ("xMin", "yMin", "xMax", "yMax")))
                      for w in page.iter("word")])
    return pages


def fonts(pdf):
    out = subprocess.run(["pdffonts", pdf], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines()[2:]:
        if line.strip():
            name = line.split()[0]
            names.add(name.split("+", 1)[-1])   # the subset tag (ABCDEF+) differs per file
    return sorted(names)


def main():
    reference, other = sys.argv[1], sys.argv[2]
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 0.5
    a, b = words(reference), words(other)
    ok = True
    print(f"    pages: {len(a)} and {len(b)}; words: {sum(map(len, a))} and {sum(map(len, b))}")
    if len(a) != len(b):
        print("    FAIL: the page counts differ")
        ok = False
    text_diffs = []
    stamps = []   # the emission stamp's time of day: the two runs were made at different times
    worst = (0.0, None)
    for n, (pa, pb) in enumerate(zip(a, b), start=1):
        if len(pa) != len(pb):
            print(f"    FAIL: page {n} has {len(pa)} and {len(pb)} words")
            ok = False
        for (ta, ba), (tb, bb) in zip(pa, pb):
            if ta != tb and CLOCK.match(ta) and CLOCK.match(tb):
                stamps.append((n, ta, tb))
            elif ta != tb:
                text_diffs.append((n, ta, tb))
            move = max(abs(x - y) for x, y in zip(ba, bb))
            if move > worst[0]:
                worst = (move, (n, ta, ba, bb))
    for n, ta, tb in text_diffs[:20]:
        print(f"    page {n}: '{ta}' here, '{tb}' there")
    if stamps:
        print(f"    the emission time differs on {len(stamps)} page(s) ({stamps[0][1]} / {stamps[0][2]}): "
              "the two PDFs were written at different times")
    if text_diffs:
        print(f"    FAIL: {len(text_diffs)} words differ")
        ok = False
    else:
        print("    every other word's text is the same")
    if worst[1] is None:
        print("    every box is in the same place")
    else:
        n, t, ba, bb = worst[1]
        verdict = "ok" if worst[0] <= tolerance else "FAIL"
        print(f"    largest move of a box edge: {worst[0]:.3f} pt (page {n}, '{t}': "
              f"{', '.join(f'{v:.2f}' for v in ba)} / {', '.join(f'{v:.2f}' for v in bb)})  {verdict}")
        ok = ok and worst[0] <= tolerance
    fa, fb = fonts(reference), fonts(other)
    print(f"    fonts embedded: {', '.join(fa)} / {', '.join(fb)}"
          + ("" if fa == fb else "  (they differ)"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
