#!/usr/bin/env python3
"""The Gaussian sigma whose recursive-filter q equals the effect's at a
radius (the inverse of Young and van Vliet's q(sigma), both branches): the
sigma that makes another program's blur comparable to the effect's.

Usage: equivalent_sigma.py RADIUS
"""
import sys

radius = float(sys.argv[1])
q = 0.445 * (radius / 10.0) ** 1.115
s = (q + 0.96330) / 0.98711
if s < 2.5:
    r = (3.97156 - q) / 4.14554
    s = (1.0 - r * r) / 0.26891
print("%.6f" % s)
