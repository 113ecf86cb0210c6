"""Buttons, boards and popups of every screen, in one shared style: glossy rounded shapes,
a warm dark outline, white outlined text in Quicksand Bold and soft drop shadows.

Sizes follow where the screens place them on the 640 x 1136 canvas, e.g. the result board
"View_Popup.png" (560 x 720, centred at (320, 568)) has its header band where the title and the
level badge are placed, its rule-line slots at y 570 and 430 and its button row at y 300.
"""

import math

from svgkit import (INK, PALETTE, Svg, approx_text_width, circle, coin, darker, ellipse, fmt, glossy_body, group,
                    icon_back, icon_cart, icon_close, icon_home, icon_next, icon_pause, icon_play, icon_retry,
                    icon_share, icon_sound, icon_spin, icon_trophy, icon_video, lighter, panel, path, pill_button,
                    polygon, rect, ribbon, rounded_star_path, round_button, text, text_block)

P = PALETTE


def _pad(svg_w, svg_h):
    return Svg(svg_w, svg_h)


def round_btn(size, color, icon, icon_scale=1.0):
    s = Svg(size, size)
    r = size / 2 - 5
    s.add(round_button(s, size / 2, size / 2 - 2, r, color, icon, icon_scale))
    return s.render()


def pill(w, h, color, label, icon=None, size=None, top=None):
    """Wide labelled button; top, when given, leaves clear room above the body (see square_btn)."""
    s = Svg(w, h)
    if top is None:
        s.add(pill_button(s, w / 2, h / 2 - 2, w - 10, h - 10, color, label, size=size, icon=icon))
    else:
        bh = h - 7 - top
        s.add(pill_button(s, w / 2, top + bh / 2, w - 10, bh, color, label, size=size, icon=icon))
    return s.render()


def square_btn(w, h, color, icon, label=None, top=3):
    """Chunky rounded-square button with a big icon (result popup row). top leaves clear room
    above the body inside the image, for buttons whose image reaches up into other items."""
    s = Svg(w, h)
    x, y, bw, bh = 5, top, w - 10, h - 7 - top
    s.add(glossy_body(s, x, y, bw, bh, 26, color))
    lip = bh * 0.09
    if label:
        s.add(icon(w / 2, y + bh * 0.36, bh * 0.46))
        s.add(text(w / 2, y + bh * 0.8 - lip / 2, label, bh * 0.2, stroke=darker(color, 0.55), sw=bh * 0.035))
    else:
        s.add(icon(w / 2, y + (bh - lip) / 2, bh * 0.62))
    return s.render()


# ------------------------------------------------------------------ play HUD and pause popup

def pause_popup_board():
    w, h = 470, 620
    s = Svg(w, h)
    s.add(panel(s, 8, 30, w - 16, h - 44))
    s.add(ribbon(s, w / 2 + 40, 62, 250, 64, P["blue"], "PAUSED", 38))
    return s.render()


def level_badge():
    s = Svg(116, 116)
    c = 58
    s.add(group([path(rounded_star_path(c, c + 2, 56, 46, n=12, rot=-90, round_=0.35),
                      fill=s.vgrad(lighter(P["orange"], 0.25), darker(P["orange"], 0.1)), stroke=INK,
                      stroke_width=3.5, stroke_linejoin="round"),
                 circle(c, c + 2, 38, fill=s.vgrad("#5b8ef5", "#2f55c4"), stroke=INK, stroke_width=3),
                 ellipse(c, c - 18, 24, 10, fill="#ffffff", opacity=0.3)], filter=s.shadow(0, 3, 2, 0.35)))
    return s.render()


def rule_line():
    s = Svg(440, 10)
    s.add(rect(2, 2, 436, 6, 3, fill=s.linear([(0, "#c98b4a", 0), (0.15, "#c98b4a"), (0.85, "#c98b4a"),
                                               (1, "#c98b4a", 0)], 0, 0, 1, 0)))
    s.add(rect(30, 3, 380, 2, 1, fill="#ffffff", opacity=0.5))
    return s.render()


def result_board():
    w, h = 560, 720
    s = Svg(w, h)
    s.add(panel(s, 6, 30, w - 12, h - 40))
    # header band for the title label (at board x 338, y 113) and the level badge (x 120)
    s.add(group([rect(40, 66, 480, 94, 47, fill=s.vgrad("#7e4bd6", "#5a2fb0"), stroke=INK, stroke_width=4),
                 rect(70, 74, 420, 24, 12, fill="#ffffff", opacity=0.22)], filter=s.shadow(0, 3, 2, 0.3)))
    # an inset box for the total score (label at board x 266, y 543)
    s.add(rect(140, 510, 252, 58, 22, fill="#f6dcaa", stroke="#d9a864", stroke_width=3))
    s.add(rect(150, 515, 232, 8, 4, fill="#000000", opacity=0.06))
    for x in (110, 422):
        s.add(group(icon_trophy(x, 536, 46), filter=s.shadow(0, 2, 1.5, 0.3)))
    return s.render()


def watch_popup(title, line1, line2, picture):
    w, h = 500, 480
    s = Svg(w, h)
    s.add(panel(s, 10, 34, w - 20, h - 44))
    s.add(ribbon(s, w / 2, 56, 300, 66, P["red"], title, 36))
    s.add(picture(s, w / 2, 190))
    s.add(text(w / 2, 300, line1, 30, fill="#51101a", stroke=None))
    s.add(text(w / 2, 340, line2, 30, fill="#51101a", stroke=None))
    return s.render()


def _tv_picture(s, cx, cy):
    out = [rect(cx - 78, cy - 55, 156, 106, 22, fill=s.vgrad("#5b8ef5", "#2f55c4"), stroke=INK, stroke_width=4),
           rect(cx - 64, cy - 43, 128, 82, 14, fill=s.vgrad("#bfe8ff", "#7cc7f5")),
           polygon([(cx - 16, cy - 24), (cx + 24, cy - 2), (cx - 16, cy + 20)], fill="#ffffff", stroke=INK,
                   stroke_width=3.5, stroke_linejoin="round"),
           rect(cx - 30, cy + 51, 60, 10, 5, fill="#2f55c4", stroke=INK, stroke_width=3)]
    return group(out, filter=s.shadow(0, 4, 3, 0.3))


def _skip_picture(s, cx, cy):
    return _tv_picture(s, cx - 36, cy) + group(icon_next(cx + 92, cy, 86), filter=s.shadow(0, 3, 2, 0.3))


def _coins_picture(s, cx, cy):
    return _tv_picture(s, cx - 40, cy) + group(coin(s, cx + 88, cy + 18, 34) + coin(s, cx + 62, cy - 22, 28),
                                               filter=s.shadow(0, 3, 2, 0.3))


# ------------------------------------------------------------------ main screen

def shop_button():
    s = Svg(124, 124)
    s.add(round_button(s, 62, 54, 50, P["orange"], icon_cart, 0.95))
    s.add(ribbon(s, 62, 104, 72, 30, P["red"], "SHOP", 20))
    return s.render()


def play_button():
    s = Svg(290, 130)
    s.add(pill_button(s, 145, 62, 270, 110, P["green"], "PLAY", size=56, icon=icon_play, icon_size=64))
    return s.render()


def spinner_front():
    """The spin button's stand: a rim with a pointer on top and a clear middle for the wheel."""
    w, h = 128, 144
    s = Svg(w, h)
    cx, cy = 64, 80  # engine (64, 64): where the wheel back sits
    rim = path("M%s %s a58 58 0 1 0 0.01 0 Z M%s %s a47 47 0 1 1 -0.01 0 Z" % (fmt(cx), fmt(cy - 58), fmt(cx),
                                                                             fmt(cy - 47)),
               fill=s.vgrad("#ffd86b", "#e8941c"), stroke=INK, stroke_width=3, fill_rule="evenodd")
    hub = circle(cx, cy, 10, fill=s.vgrad("#ffffff", "#d9dde3"), stroke=INK, stroke_width=3)
    pointer = path("M%s %s l-13 -4 q-3 -12 13 -14 q16 2 13 14 Z" % (fmt(cx), fmt(cy - 40)),
                   fill=s.vgrad("#ff7a6a", "#d8322a"), stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.add(group([rim, hub, pointer], filter=s.shadow(0, 3, 2, 0.35)))
    return s.render()


def spinner_back():
    s = Svg(96, 96)
    c, r = 48, 46
    cols = [P["red"], P["yellow"], P["blue"], P["green"], P["purple"], P["orange"], P["teal"], P["pink"]]
    for i in range(8):
        a0, a1 = math.radians(i * 45 - 90), math.radians(i * 45 - 45)
        s.add(path("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (fmt(c), fmt(c), fmt(c + r * math.cos(a0)),
                                                         fmt(c + r * math.sin(a0)), fmt(r), fmt(r),
                                                         fmt(c + r * math.cos(a1)), fmt(c + r * math.sin(a1))),
                   fill=cols[i], stroke="#ffffff", stroke_width=1.5))
        am = math.radians(i * 45 - 67.5)
        s.add(circle(c + r * 0.68 * math.cos(am), c + r * 0.68 * math.sin(am), 4, fill="#ffffff", opacity=0.8))
    return s.render()


def spinner_lights(phase):
    w, h = 128, 144
    s = Svg(w, h)
    cx, cy = 64, 80
    for i in range(12):
        a = math.radians(i * 30)
        x, y = cx + 52.5 * math.cos(a), cy + 52.5 * math.sin(a)
        on = (i % 2) == phase
        s.add(circle(x, y, 4.2, fill="#fff7c2" if on else "#d98a1a", stroke=INK, stroke_width=1.2))
        if on:
            s.add(circle(x, y, 7, fill="#ffffff", opacity=0.35))
    return s.render()


def spinner_panel():
    s = Svg(180, 46)
    s.add(rect(3, 3, 174, 38, 19, fill=s.vgrad("#6a3fc2", "#4a2a94"), stroke=INK, stroke_width=3))
    s.add(rect(14, 7, 152, 10, 5, fill="#ffffff", opacity=0.22))
    return s.render()


# ------------------------------------------------------------------ level maps and rate popup

def level_circle():
    s = Svg(112, 112)
    c = 56
    s.add(group([circle(c, c, 50, fill="#ffffff", stroke=INK, stroke_width=4),
                 circle(c, c, 42, fill=s.vgrad("#7cc4ff", "#2f7fe0")),
                 ellipse(c, c - 20, 28, 12, fill="#ffffff", opacity=0.35)], filter=s.shadow(0, 4, 3, 0.35)))
    return s.render()


def word_banner(label, color, w, h, size):
    s = Svg(w, h)
    rh = h * 0.64
    s.add(ribbon(s, w / 2, h / 2, w - 1.45 * rh - 10, rh, color, label, size))
    return s.render()


def rate_panel():
    w, h = 580, 420
    s = Svg(w, h)
    s.add(panel(s, 6, 6, w - 12, h - 12))
    # a soft tray behind the stars (stars at y = 0.55 h from the bottom)
    s.add(rect(40, h - 0.55 * h - 52, 500, 104, 50, fill="#f6dcaa", stroke="#d9a864", stroke_width=3))
    return s.render()


def star(on):
    s = Svg(92, 88)
    if on:
        fill = s.radial([(0, "#fff6a8"), (0.6, "#ffcf2a"), (1, "#f59a12")], 0.45, 0.4, 0.7)
    else:
        fill = s.vgrad("#d7dbe0", "#aab2bc")
    s.add(group([path(rounded_star_path(46, 47, 42, 19), fill=fill, stroke=INK, stroke_width=3.5,
                      stroke_linejoin="round"),
                 path(rounded_star_path(40, 38, 14, 6), fill="#ffffff", opacity=0.5 if on else 0.3)],
                filter=s.shadow(0, 3, 2, 0.3)))
    return s.render()


def backdrop():
    # The rate popup centres this dimmer on the screen at its natural size, so it is made larger
    # than any screen the game meets (up to square tablets and 9:22 phones), not 640 x 1136.
    w, h = 1136, 1600
    s = Svg(w, h)
    s.add(rect(0, 0, w, h, 0, fill=s.radial([(0, "#1b1030"), (1, "#000000")], 0.5, 0.5, 0.75)))
    return s.render()


def dim_layer():
    s = Svg(900, 1600)
    s.add(rect(0, 0, 900, 1600, 0, fill="#000000", opacity=0.62))
    return s.render()


def ad_strip():
    s = Svg(640, 100)
    s.add(rect(0, 0, 640, 100, 0, fill=s.vgrad("#3a3f48", "#2a2e35")))
    s.add(rect(0, 0, 640, 3, 0, fill="#ffffff", opacity=0.15))
    s.add(text(320, 58, "ADVERTISEMENT", 18, fill="#8a929e", stroke=None, family="Comfortaa"))
    return s.render()


# ------------------------------------------------------------------ shop

def shop_panel():
    # The shop lays its scroll list out against this panel's size; the panel itself is not meant
    # to be seen (the shop's background carries the look), so it stays clear.
    s = Svg(640, 1136)
    return s.render()


def shop_marker():
    """Selection frame around the chosen plane; white so the shop can tint it."""
    s = Svg(176, 176)
    d = []
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        x0, y0 = 88 - sx * 80, 88 - sy * 80
        d.append("M%s %s L%s %s Q%s %s %s %s L%s %s" % (
            fmt(x0), fmt(y0 + sy * 40), fmt(x0), fmt(y0 + sy * 14), fmt(x0), fmt(y0), fmt(x0 + sx * 14), fmt(y0),
            fmt(x0 + sx * 40), fmt(y0)))
    s.add(path("".join(d), fill="none", stroke="#ffffff", stroke_width=10, stroke_linecap="round",
               stroke_linejoin="round"))
    # The tint turns everything white into the shop's ink, so the tick is cut out of its disc: the
    # shop floor shows through it, whatever the tint.
    mask = s.uid("m")
    s.define('<mask id="%s" maskUnits="userSpaceOnUse" x="0" y="0" width="176" height="176">%s%s</mask>' % (
        mask, rect(0, 0, 176, 176, 0, fill="#ffffff"),
        path("M140 150 l7 7 l13 -15", fill="none", stroke="#000000", stroke_width=6, stroke_linecap="round",
             stroke_linejoin="round")))
    s.add(circle(150, 150, 18, fill="#ffffff", mask="url(#%s)" % mask))
    return s.render()


def coins_button():
    w, h = 176, 76
    s = Svg(w, h)
    s.add(glossy_body(s, 5, 4, w - 10, h - 12, 30, P["green"]))
    s.add(coin(s, 40, 35, 20))
    s.add(text(108, 47, "+ COINS", 26, stroke=darker(P["green"], 0.55), sw=4.2))
    return s.render()


# ------------------------------------------------------------------ coin shop

def coin_shop_card():
    # tall enough that its heading clears the offer tile the shop lays over its top
    w, h = 560, 780
    s = Svg(w, h)
    s.add(panel(s, 6, 40, w - 12, h - 48))
    s.add(ribbon(s, w / 2, 36, 300, 64, P["orange"], "FREE COINS", 34))
    for x, y, r in ((200, 430, 44), (280, 400, 52), (360, 430, 44), (240, 480, 40), (320, 480, 40)):
        s.add(group(coin(s, x, y, r), filter=s.shadow(0, 3, 2, 0.3)))
    s.add(text(w / 2, 600, "Watch a video,", 30, fill="#51101a", stroke=None))
    s.add(text(w / 2, 638, "earn 5 coins!", 30, fill="#51101a", stroke=None))
    return s.render()


def offer_tile():
    w, h = 520, 110
    s = Svg(w, h)
    s.add(glossy_body(s, 4, 4, w - 8, h - 10, 30, P["blue"]))
    return s.render()


def coin_stack():
    s = Svg(96, 96)
    for i, (x, y) in enumerate(((34, 62), (62, 62), (48, 44), (48, 30))):
        s.add(group(coin(s, x, y, 24), filter=s.shadow(0, 2, 1.5, 0.3)))
    return s.render()


def media_icon(frame):
    # The tile centres this image at its x 448, where the line "REWARDED ADS" ends: the icon is
    # drawn in the image's upper right, beside "WATCH", so that it never covers the text.
    s = Svg(100, 80)
    glow = frame == 2
    icon = [group([rect(5, 7, 58, 42, 11, fill=s.vgrad("#ff7a6a", "#d8322a"), stroke=INK, stroke_width=3),
                   polygon([(27, 17), (43, 28), (27, 39)], fill="#ffffff", stroke=INK, stroke_width=2.5,
                           stroke_linejoin="round"),
                   rect(11, 10, 46, 8, 4, fill="#ffffff", opacity=0.3)], filter=s.shadow(0, 2, 1.5, 0.3))]
    if glow:
        for a in range(0, 360, 45):
            x = 34 + 31 * math.cos(math.radians(a))
            y = 28 + 26 * math.sin(math.radians(a))
            icon.append(path(rounded_star_path(x, y, 4, 1.6, n=4, rot=0), fill="#ffffff"))
    # icon centre (34, 28) of the 68 x 58 drawing, placed at (75, 27) and scaled by 0.75
    s.add(group(icon, transform="translate(49.5 6) scale(0.75)"))
    return s.render()


# ------------------------------------------------------------------ spin wheel status popup

def earn_card():
    w, h = 430, 500
    s = Svg(w, h)
    s.add(panel(s, 4, 4, w - 8, h - 8))
    return s.render()


def earn_card_back():
    s = Svg(470, 540)
    s.add(rect(4, 4, 462, 532, 44, fill=s.vgrad("#ffe27a", "#f2a23a"), stroke=INK, stroke_width=4, opacity=0.95))
    for i in range(16):
        x = 30 + (i % 8) * 58
        y = 14 if i < 8 else 522
        s.add(circle(x, y, 5, fill="#fff7c2", stroke=INK, stroke_width=1.2))
    return s.render()


def earn_glow():
    s = Svg(720, 720)
    rays = []
    for i in range(16):
        a0, a1 = math.radians(i * 22.5 - 5), math.radians(i * 22.5 + 5)
        rays.append("M360 360 L%s %s L%s %s Z" % (fmt(360 + 358 * math.cos(a0)), fmt(360 + 358 * math.sin(a0)),
                                                 fmt(360 + 358 * math.cos(a1)), fmt(360 + 358 * math.sin(a1))))
    s.add(path("".join(rays), fill=s.radial([(0, "#fff6b0", 0.95), (0.6, "#ffd23a", 0.45), (1, "#ffd23a", 0)])))
    s.add(circle(360, 360, 230, fill=s.radial([(0, "#ffffff", 0.7), (1, "#fff0a0", 0)])))
    return s.render()


def won_heading():
    return word_banner("CONGRATULATIONS!", P["green"], 500, 110, 32)


def earn_coin():
    s = Svg(124, 124)
    s.add(circle(62, 62, 58, fill=s.radial([(0, "#fff6b0", 0.9), (1, "#ffd23a", 0)])))
    s.add(group(coin(s, 62, 62, 44), filter=s.shadow(0, 4, 3, 0.35)))
    return s.render()


def coin_box():
    """A treasure chest for 'come back later': shown while no spin is ready.

    It is the only picture on the status card when no spin is ready (the heading, coin and prize
    are hidden then), and the card is centred at (320, 568) with this image at (320, 530): the
    image is made tall enough to carry its own heading at the height of the won heading (y 740),
    with the chest between that heading and the button below (y 385). Its lower part is clear."""
    s = Svg(500, 520)
    s.add(ribbon(s, 250, 50, 388, 70, P["blue"], "NEXT SPIN SOON", 32))
    s.add(group(_chest(s), transform="translate(100 125)"))
    return s.render()


def _chest(s):
    f = s.shadow(0, 5, 4, 0.35)
    body = [
        rect(50, 82, 200, 96, 16, fill=s.vgrad("#c9823f", "#8f5424"), stroke=INK, stroke_width=4),
        path("M50 86 Q50 30 150 30 Q250 30 250 86 Z", fill=s.vgrad("#d99450", "#a4622c"), stroke=INK,
             stroke_width=4),
        rect(44, 78, 212, 16, 6, fill="#f2c44c", stroke=INK, stroke_width=3),
        rect(90, 30, 18, 148, 4, fill="#f2c44c", stroke=INK, stroke_width=3),
        rect(192, 30, 18, 148, 4, fill="#f2c44c", stroke=INK, stroke_width=3),
        rect(134, 96, 32, 36, 8, fill="#ffe27a", stroke=INK, stroke_width=3),
        circle(150, 110, 5, fill=INK),
    ]
    # a little clock: the chest opens when the countdown ends
    clock = [circle(242, 58, 34, fill="#ffffff", stroke=INK, stroke_width=4),
             circle(242, 58, 27, fill="none", stroke=P["blue"], stroke_width=3),
             path("M242 40 L242 58 L256 66", fill="none", stroke=INK, stroke_width=4, stroke_linecap="round",
                  stroke_linejoin="round")]
    return [group(body, filter=f), group(clock, filter=f)]


def time_box():
    s = Svg(430, 84)
    s.add(rect(4, 4, 422, 72, 36, fill=s.vgrad("#fff3d6", "#f6dcaa"), stroke=INK, stroke_width=4))
    s.add(rect(10, 10, 410, 60, 30, fill="none", stroke="#e5b46a", stroke_width=3))
    return s.render()


def red_badge():
    s = Svg(54, 54)
    s.add(group([circle(27, 27, 23, fill=s.vgrad("#ff7a6a", "#d8322a"), stroke="#ffffff", stroke_width=3.5),
                 circle(27, 27, 25.5, fill="none", stroke=INK, stroke_width=1.8),
                 ellipse(27, 16, 13, 6, fill="#ffffff", opacity=0.3)], filter=s.shadow(0, 2, 1.5, 0.35)))
    return s.render()


# ------------------------------------------------------------------ splash and loading bar

def loading_word():
    s = Svg(330, 76)
    s.add(text_block(s, 165, 36, "LOADING...", 50))
    return s.render()


def loading_back():
    s = Svg(444, 52)
    s.add(group([rect(3, 3, 438, 44, 22, fill=s.vgrad("#6b3a1d", "#4a2612"), stroke=INK, stroke_width=3),
                 rect(12, 9, 420, 32, 16, fill="#2b160b", opacity=0.8)], filter=s.shadow(0, 3, 2, 0.35)))
    return s.render()


def loading_fill():
    s = Svg(420, 32)
    s.add(rect(0, 0, 420, 32, 16, fill=s.vgrad("#9be86a", "#43b02a")))
    for x in range(-20, 430, 34):
        s.add(path("M%d 0 l16 0 l-20 32 l-16 0 Z" % x, fill="#ffffff", opacity=0.18))
    s.add(rect(10, 4, 400, 8, 4, fill="#ffffff", opacity=0.4))
    return s.render()


def save_notice_board():
    """The notice that progress is not being saved: a dark see-through pill like the host's own
    notices, with a warning badge at its left end; the game writes the words to the right of it."""
    w, h = 600, 80
    s = Svg(w, h)
    r = (h - 12) / 2
    s.add(group([
        rect(6, 4, w - 12, h - 12, r, fill="#1e1e1e", opacity=0.88),
        rect(8, 6, w - 16, h - 16, r - 2, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.14),
    ], filter=s.shadow(0, 3, 3, 0.35)))
    cx, cy, br = 6 + r, 4 + r, r - 12
    s.add(circle(cx, cy, br, fill=s.vgrad(lighter(P["orange"], 0.2), darker(P["orange"], 0.1)), stroke=INK,
                 stroke_width=3))
    s.add(rect(cx - 3.5, cy - br * 0.55, 7, br * 0.72, 3.5, fill="#ffffff", stroke=INK, stroke_width=1.5))
    s.add(circle(cx, cy + br * 0.45, 4, fill="#ffffff", stroke=INK, stroke_width=1.5))
    return s.render()


def images():
    out = {
        # play
        "PAUSE_BUTTON.png": round_btn(86, P["orange"], icon_pause),
        "Play_Popup.png": pause_popup_board(),
        "Poup_Rounded.png": level_badge(),
        "Poup_Btn_1.png": pill(310, 88, P["green"], "RESUME", icon=icon_play),
        "Poup_Btn_2.png": pill(310, 88, P["orange"], "RESTART", icon=icon_retry),
        "Poup_Btn_3.png": pill(310, 88, P["blue"], "SOUND ON", icon=lambda x, y, z: icon_sound(x, y, z, True)),
        "Poup_Btn_3_1.png": pill(310, 88, P["grey"], "SOUND OFF", icon=lambda x, y, z: icon_sound(x, y, z, False)),
        "Poup_Btn_4.png": pill(310, 88, P["purple"], "HOME", icon=icon_home),
        "View_Popup.png": result_board(),
        "Line_Poup.png": rule_line(),
        # The row's images (centred at y 300 and 310) reach up to the total-score box at y 385:
        # the bodies start lower so that the box and its trophies stay clear of them.
        "View_Btn_1.png": square_btn(156, 126, P["green"], icon_next, top=17),
        "View_Btn_2.png": square_btn(124, 114, P["blue"], icon_share, top=21),
        "View_Btn_3.png": square_btn(124, 114, P["purple"], icon_home, top=21),
        "View_Btn_4.png": pill(200, 100, P["orange"], "RETRY", icon=icon_retry, size=32, top=16),
        "View_Btn_5.png": pill(200, 100, P["green"], "SKIP", icon=icon_video, size=32, top=16),
        "watch_reword_Popup.png": watch_popup("SKIP LEVEL?", "Watch a short video", "to skip this level.",
                                              _skip_picture),
        "Watch_Popup.png": watch_popup("FREE COINS", "Watch a short video", "and get 5 coins!", _coins_picture),
        "Watch_Close_Btn.png": pill(184, 80, P["red"], "CLOSE", size=30),
        "Watch_Now_Btn.png": pill(200, 80, P["green"], "WATCH", icon=icon_video, size=30),
        "BG_BLACK.png": dim_layer(),
        "Ad_Size.png": ad_strip(),
        # main screen
        "mainscreen_Play.png": play_button(),
        "mainscreen_Sound.png": round_btn(86, P["blue"], lambda x, y, z: icon_sound(x, y, z, True)),
        "mainscreen_Sound_off.png": round_btn(86, P["grey"], lambda x, y, z: icon_sound(x, y, z, False)),
        "Leader_Btn.png": round_btn(86, P["yellow"], icon_trophy),
        "Shop_Btn.png": shop_button(),
        "Level_Spiner_Front.png": spinner_front(),
        "Level_Spiner_Back.png": spinner_back(),
        "Level_Spiner_Light_1.png": spinner_lights(0),
        "Level_Spiner_Light_2.png": spinner_lights(1),
        "Level_Spiner_Panel.png": spinner_panel(),
        # maps
        "setting_Home.png": round_btn(86, P["purple"], icon_home),
        "setting_Back.png": round_btn(86, P["red"], icon_back),
        "Level_btn_Home.png": round_btn(92, P["purple"], icon_home),
        "Level_Cercal.png": level_circle(),
        "start_Text.png": word_banner("START", P["green"], 320, 100, 40),
        "End_Text.png": word_banner("THE END", P["red"], 360, 100, 40),
        # rate popup
        "RP_BG.png": backdrop(),
        "RP_Back_Panel.png": rate_panel(),
        "RP_Rate_Us.png": word_banner("RATE US", P["orange"], 340, 96, 38),
        "Rate_Close_Button.png": round_btn(68, P["red"], icon_close),
        "RP_Star_Off.png": star(False),
        "RP_Star_On.png": star(True),
        "RP_Contect.png": pill(270, 82, P["blue"], "CONTACT US", size=30),
        "RP_Rate.png": pill(270, 82, P["green"], "RATE NOW", size=30),
        # plane shop and coin shop
        "Shop_Penal.png": shop_panel(),
        "Shop_Hint.png": shop_marker(),
        "Shop_Text_Btn.png": coins_button(),
        "Coin_Shop_popup.png": coin_shop_card(),
        "Coin_Shop_popup_level.png": offer_tile(),
        "Coin_Level_1.png": coin_stack(),
        "MN_media1.png": media_icon(1),
        "MN_media2.png": media_icon(2),
        # spin wheel status popup
        "EarnCoin_Popup.png": earn_card(),
        "EarnCoin_Popup_Back.png": earn_card_back(),
        "EarnCoin_Light.png": earn_glow(),
        "sp_SpinWheelDonePopup_bg_Text.png": won_heading(),
        "EarnCoin_Coin.png": earn_coin(),
        "MN_coin_box.png": coin_box(),
        "EarnCoin_Time_Btn.png": time_box(),
        "EarnCoin_Spin_Again.png": pill(310, 92, P["orange"], "SPIN AGAIN", icon=icon_video, size=32),
        "EarnCoin_Get_Spin.png": pill(310, 92, P["green"], "GET SPIN", icon=icon_video, size=32),
        "MN_red.png": red_badge(),
        "EarnCoin_close.png": round_btn(74, P["red"], icon_close),
        # splash and loading
        "LOADING.png": loading_word(),
        "SP_Loading_Back.png": loading_back(),
        "SP_Loading_Progress.png": loading_fill(),
        # told over any screen
        "Save_Notice_Board.png": save_notice_board(),
    }
    return out
