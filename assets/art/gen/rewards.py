"""Pictures of what keeps a player coming back: the stars an airport earns, the endless mode's
button, its airfield cards and its result popup.

  Level_Star_On.png / _Off.png  40 x 40    a won or missing star along a level circle's rim
  Stars_Total.png               176 x 72   the main screen's tally: a gold star and room for
                                           the number (label centred at (112, 38) from top-left)
  Endless_Btn.png               236 x 96   "ENDLESS" pill with an infinity loop
  Endless_Title.png             460 x 120  the airfield choice's heading ribbon
  Endless_Card.png              250 x 400  an airfield card: a window for the field's picture
                                           (40, 22, 170 x 302 from top-left) over a nameplate
                                           (centre (125, 361))
  Endless_Best_Badge.png        150 x 46   a gold plaque with a trophy: an airfield's best
  Endless_Arrow_Left/Right.png  86 x 86    page arrows of the airfield choice
  Endless_Popup.png             520 x 640  the run's result board: heading band, score tray
                                           (centre y 262), best plaque (centre y 390)
  Endless_Btn_Retry/Home/Share/Board.png   120 x 120 the result popup's buttons
  Endless_Field_%d.png          192 x 341  1..10: the play fields' backgrounds, small, for the cards
"""

import re

import backgrounds

from svgkit import (INK, PALETTE, Svg, darker, glossy_body, group, icon_home, icon_retry, icon_share,
                    icon_trophy, lighter, panel, path, pill_button, rect, ribbon, rounded_star_path,
                    round_button, icon_back, fmt)

P = PALETTE
GOLD = [(0, "#fff6a8"), (0.6, "#ffcf2a"), (1, "#f59a12")]


def _star(s, cx, cy, r, on=True, sw=3):
    fill = s.radial(GOLD, 0.45, 0.4, 0.7) if on else s.vgrad("#e2e6ea", "#a9b2bd")
    return group([path(rounded_star_path(cx, cy, r, r * 0.46), fill=fill, stroke=INK, stroke_width=sw,
                       stroke_linejoin="round"),
                  path(rounded_star_path(cx - r * 0.14, cy - r * 0.2, r * 0.34, r * 0.15), fill="#ffffff",
                       opacity=0.55 if on else 0.35)])


def level_star(on):
    s = Svg(40, 40)
    s.add(group(_star(s, 20, 21, 18, on, 2.8), filter=s.shadow(0, 1.5, 1, 0.35)))
    return s.render()


def stars_total():
    w, h = 176, 72
    s = Svg(w, h)
    s.add(group([rect(22, 12, w - 28, h - 22, (h - 22) / 2, fill=s.vgrad("#6a3fc2", "#4a2a94"), stroke=INK,
                      stroke_width=3.5),
                 rect(60, 16, w - 76, 11, 5.5, fill="#ffffff", opacity=0.22)], filter=s.shadow(0, 3, 2, 0.35)))
    s.add(group(_star(s, 34, 37, 31, True, 3.5), filter=s.shadow(0, 3, 2, 0.35)))
    return s.render()


def icon_infinity(cx, cy, sz):
    u = sz / 10
    d = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        fmt(cx), fmt(cy),
        fmt(cx + 1.6 * u), fmt(cy - 2.6 * u), fmt(cx + 4.6 * u), fmt(cy - 2.6 * u), fmt(cx + 4.6 * u), fmt(cy),
        fmt(cx + 4.6 * u), fmt(cy + 2.6 * u), fmt(cx + 1.6 * u), fmt(cy + 2.6 * u), fmt(cx), fmt(cy),
        fmt(cx - 1.6 * u), fmt(cy - 2.6 * u), fmt(cx - 4.6 * u), fmt(cy - 2.6 * u), fmt(cx - 4.6 * u), fmt(cy),
        fmt(cx - 4.6 * u), fmt(cy + 2.6 * u), fmt(cx - 1.6 * u), fmt(cy + 2.6 * u), fmt(cx), fmt(cy)))
    return group([path(d, fill="none", stroke=INK, stroke_width=fmt(1.3 * u + sz * 0.12), stroke_linejoin="round"),
                  path(d, fill="none", stroke="#ffffff", stroke_width=fmt(1.3 * u), stroke_linejoin="round")])


def endless_button():
    s = Svg(236, 96)
    s.add(pill_button(s, 118, 46, 222, 82, P["purple"], "ENDLESS", size=32, icon=icon_infinity, icon_size=52))
    return s.render()


def endless_title():
    s = Svg(460, 120)
    s.add(ribbon(s, 230, 58, 300, 76, P["purple"], "ENDLESS", 44))
    return s.render()


def endless_card():
    w, h = 250, 400
    s = Svg(w, h)
    s.add(panel(s, 4, 4, w - 8, h - 12, r=26, inner=False))
    # the field's window (40, 22, 170 x 302): the game lays the airfield's picture in it
    s.add(rect(36, 18, 178, 310, 12, fill="#2f6a3a", stroke=INK, stroke_width=4))
    # the nameplate under it
    s.add(group([rect(22, 336, 206, 50, 24, fill=s.vgrad("#7e4bd6", "#5a2fb0"), stroke=INK, stroke_width=3.5),
                 rect(38, 341, 174, 11, 5.5, fill="#ffffff", opacity=0.22)], filter=s.shadow(0, 2, 1.5, 0.3)))
    return s.render()


def best_badge():
    w, h = 150, 46
    s = Svg(w, h)
    s.add(group([rect(3, 3, w - 6, h - 8, (h - 8) / 2, fill=s.vgrad("#ffe07a", "#f0b022"), stroke=INK,
                      stroke_width=3),
                 rect(14, 6, w - 28, 9, 4.5, fill="#ffffff", opacity=0.35)], filter=s.shadow(0, 2, 1.5, 0.3)))
    s.add(icon_trophy(24, 21, 30))
    return s.render()


def _icon_forward(cx, cy, sz):
    # the back arrow turned round
    return group(icon_back(0, 0, sz), transform="translate(%s %s) scale(-1 1)" % (fmt(cx), fmt(cy)))


def arrow(right):
    s = Svg(86, 86)
    s.add(round_button(s, 43, 41, 38, P["orange"], _icon_forward if right else icon_back, 0.95))
    return s.render()


def endless_popup():
    w, h = 520, 640
    s = Svg(w, h)
    s.add(panel(s, 6, 30, w - 12, h - 40))
    # heading band for the title label (board y 113)
    s.add(group([rect(40, 66, 440, 94, 47, fill=s.vgrad("#7e4bd6", "#5a2fb0"), stroke=INK, stroke_width=4),
                 rect(70, 74, 380, 24, 12, fill="#ffffff", opacity=0.22)], filter=s.shadow(0, 3, 2, 0.3)))
    # the score's tray: planes landed, large
    s.add(rect(110, 196, 300, 132, 30, fill="#f6dcaa", stroke="#d9a864", stroke_width=3))
    s.add(rect(124, 203, 272, 10, 5, fill="#000000", opacity=0.06))
    # the best plaque with its trophy
    s.add(group([rect(120, 362, 280, 58, 29, fill=s.vgrad("#ffe07a", "#f0b022"), stroke=INK, stroke_width=3.5),
                 rect(136, 367, 248, 11, 5.5, fill="#ffffff", opacity=0.35)], filter=s.shadow(0, 2, 1.5, 0.3)))
    s.add(group(icon_trophy(146, 391, 46), filter=s.shadow(0, 2, 1.5, 0.3)))
    return s.render()


def popup_button(color, icon):
    s = Svg(120, 120)
    s.add(glossy_body(s, 6, 6, 108, 104, 30, color))
    s.add(icon(60, 54, 66))
    return s.render()


THUMB_W, THUMB_H = 192, 341


def thumbnail(svg):
    # the same drawing on a smaller canvas: its viewBox keeps the whole field
    return re.sub(r'width="640" height="1136"', 'width="%d" height="%d"' % (THUMB_W, THUMB_H), svg, count=1)


def images():
    fields = {name: svg for name, svg in backgrounds.images().items() if re.match(r"View_\d+_Bg\.png$", name)}
    thumbs = {name.replace("View_", "Endless_Field_").replace("_Bg", ""): thumbnail(svg) for name, svg in fields.items()}
    return {**thumbs,
        "Level_Star_On.png": level_star(True),
        "Level_Star_Off.png": level_star(False),
        "Stars_Total.png": stars_total(),
        "Endless_Btn.png": endless_button(),
        "Endless_Title.png": endless_title(),
        "Endless_Card.png": endless_card(),
        "Endless_Best_Badge.png": best_badge(),
        "Endless_Arrow_Left.png": arrow(False),
        "Endless_Arrow_Right.png": arrow(True),
        "Endless_Popup.png": endless_popup(),
        "Endless_Btn_Retry.png": popup_button(P["green"], icon_retry),
        "Endless_Btn_Home.png": popup_button(P["purple"], icon_home),
        "Endless_Btn_Share.png": popup_button(P["blue"], icon_share),
        "Endless_Btn_Board.png": popup_button(P["yellow"], icon_trophy),
    }
