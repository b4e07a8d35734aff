#!/usr/bin/env python3
"""The app icon: the castle of the logo on a sky-blue square, kept inside the circle of 80% of the
width that a launcher may cut it to (the maskable safe zone): at 0.62 the grass's ends, the
farthest points, are 196 of the allowed 205 units from the middle. Usage: make_icon.py LOGO.svg OUT.svg"""
import re
import sys

logo = open(sys.argv[1], encoding='utf-8').read()
head, body = re.match(r'(?s)(.*?<svg[^>]*>)(.*)</svg>\s*$', logo).groups()
defs = re.search(r'(?s)<defs>.*?</defs>', body)
defs_text = defs.group(0) if defs else ''
body = body.replace(defs_text, '')
out = (head + defs_text + '<rect width="512" height="512" fill="#BFE6FB"/>'
       '<g transform="translate(97.28 96.04) scale(0.62)">' + body + '</g></svg>\n')
open(sys.argv[2], 'w', encoding='utf-8').write(out)
