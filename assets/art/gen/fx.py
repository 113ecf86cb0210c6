"""Particle textures: white so the particle files colour them.

  Particle_Star.png   32 x 32  four-point sparkle (landing burst, play-button sparkle)
  Particle_Glow.png   32 x 32  soft round glow
  Particle_Fire.png   64 x 64  soft puff for the crash fireball and its smoke
"""

from svgkit import Svg, circle, path, rect


def star():
    s = Svg(32, 32)
    s.add(circle(16, 16, 15, fill=s.radial([(0, "#ffffff", 0.55), (1, "#ffffff", 0)])))
    s.add(path("M16 1 Q17.6 14.4 31 16 Q17.6 17.6 16 31 Q14.4 17.6 1 16 Q14.4 14.4 16 1 Z", fill="#ffffff"))
    return s.render()


def glow():
    s = Svg(32, 32)
    s.add(circle(16, 16, 16, fill=s.radial([(0, "#ffffff", 1), (0.45, "#ffffff", 0.6), (1, "#ffffff", 0)])))
    return s.render()


def fire():
    s = Svg(64, 64)
    s.add(rect(0, 0, 64, 64, 0, fill=s.radial([(0, "#ffffff", 1), (0.35, "#ffffff", 0.75), (0.7, "#ffffff", 0.2),
                                               (1, "#ffffff", 0)])))
    return s.render()


def images():
    return {"Particle_Star.png": star(), "Particle_Glow.png": glow(), "Particle_Fire.png": fire()}
