# The pixels of a picture for the graph checks: pixel(x, y) gives the
# (r, g, b) of a PNG as pngtopnm decodes it, or of a PCX as pcxtoppm does.
import subprocess


class Picture:
    def __init__(self, path):
        decoder = ["pcxtoppm", "-stdpalette"] if path.upper().endswith(".PCX") else ["pngtopnm"]
        data = subprocess.run(decoder + [path], check=True, capture_output=True).stdout
        fields, at = [], 0
        while len(fields) < 4:
            while data[at : at + 1].isspace():
                at += 1
            start = at
            while not data[at : at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1 :]

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at : at + 3])

    def count(self, colour, left, top, right, bottom):
        return sum(
            1
            for y in range(top, bottom + 1)
            for x in range(left, right + 1)
            if self.pixel(x, y) == colour
        )


BLACK = (0, 0, 0)
RED = (170, 0, 0)
BLUE = (0, 0, 170)
GREY = (170, 170, 170)
WHITE = (255, 255, 255)
