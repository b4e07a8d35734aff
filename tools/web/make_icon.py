#!/usr/bin/env python3
"""The app icon: the castle of the logo on a sky-blue square, kept inside the middle 80% so that
a launcher may cut it to a circle. Usage: make_icon.py LOGO.svg OUT.svg"""
import re
import sys

logo = open(sys.argv[1], encoding='utf-8').read()
head, body = re.match(r'(?s)(.*?<svg[^>]*>)(.*)</svg>\s*$', logo).groups()
defs = re.search(r'(?s)<defs>.*?</defs>', body)
defs_text = defs.group(0) if defs else ''
body = body.replace(defs_text, '')
out = (head + defs_text + '<rect width="512" height="512" fill="#BFE6FB"/>'
       '<g transform="translate(64 56) scale(0.75)">' + body + '</g></svg>\n')
open(sys.argv[2], 'w', encoding='utf-8').write(out)
