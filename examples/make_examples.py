#!/usr/bin/env python3
"""Writes the sample data bases of the suite into examples/.

Run from anywhere: python3 examples/make_examples.py
  pendulum.kvb      a damped pendulum: angle and angular velocity, 0,05 s steps over 30 s
  pulse.kvb         a pulse wave with its baseline, 250 Hz for 4 s
  temperatures.kvb  two coupled temperatures (Cyrillic column names), once a minute for 8 h
  signal.txt        one column: a noisy decaying oscillation
Every file follows the suite's conventions: decimal commas, CR LF after every line.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def num(v, digits=6):
    text = f"{v:.{digits}f}".rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text.replace(".", ",")


def write_lines(name, lines, encoding="utf-8"):
    with open(os.path.join(HERE, name), "wb") as f:
        for line in lines:
            f.write(line.encode(encoding) + b"\r\n")


def write_kvb(name, columns):
    """columns: list of (name, values)."""
    rows = 1 + max(len(v) for _, v in columns)
    lines = [str(len(columns)), str(rows)]
    for title, values in columns:
        lines.append(title.replace(" ", "").replace(".", ","))
        lines.extend(num(v) for v in values)
    write_lines(name, lines)


def pendulum():
    g, length, damping = 9.81, 1.2, 0.12
    dt, steps = 0.05, 600
    theta, omega = 0.9, 0.0
    angles, velocities = [], []
    for _ in range(steps + 1):
        angles.append(theta)
        velocities.append(omega)
        # Runge-Kutta 4 for theta'' = -g/l sin(theta) - c theta'
        def f(t, w):
            return w, -g / length * math.sin(t) - damping * w
        k1 = f(theta, omega)
        k2 = f(theta + dt / 2 * k1[0], omega + dt / 2 * k1[1])
        k3 = f(theta + dt / 2 * k2[0], omega + dt / 2 * k2[1])
        k4 = f(theta + dt * k3[0], omega + dt * k3[1])
        theta += dt / 6 * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0])
        omega += dt / 6 * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1])
    write_kvb("pendulum.kvb", [("Angle", angles), ("Velocity", velocities)])


def pulse():
    rnd = random.Random(7)
    rate, seconds = 250, 4
    values, envelope = [], []
    for k in range(rate * seconds):
        t = k / rate
        phase = (t * 1.2) % 1.0
        beat = math.exp(-((phase - 0.15) / 0.035) ** 2) * 1.0 + math.exp(-((phase - 0.42) / 0.09) ** 2) * 0.35
        values.append(60 + 40 * beat + rnd.gauss(0, 0.6))
        envelope.append(60 + 10 * math.sin(2 * math.pi * 0.25 * t))
    write_kvb("pulse.kvb", [("Pulse", values), ("Baseline", envelope)])


def temperatures():
    rnd = random.Random(11)
    minutes = 8 * 60
    a, b = 20.0, 20.0
    ta, tb = [], []
    for m in range(minutes + 1):
        heater = 35.0 if (m // 90) % 2 == 0 else 18.0
        a += 0.04 * (heater - a) + 0.02 * (b - a) + rnd.gauss(0, 0.03)
        b += 0.015 * (a - b) + 0.005 * (15.0 - b) + rnd.gauss(0, 0.02)
        ta.append(a)
        tb.append(b)
    write_kvb("temperatures.kvb", [("Температура_1", ta), ("Температура_2", tb)])


def signal_txt():
    rnd = random.Random(3)
    lines = ["Signal"]
    for k in range(400):
        t = k * 0.025
        lines.append(num(3.0 * math.exp(-0.3 * t) * math.cos(2 * math.pi * 0.8 * t) + rnd.gauss(0, 0.05), 5))
    write_lines("signal.txt", lines)


if __name__ == "__main__":
    pendulum()
    pulse()
    temperatures()
    signal_txt()
