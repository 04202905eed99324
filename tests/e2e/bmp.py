"""A tiny writer of 24-bit Windows bitmaps, for test pictures."""
import struct


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as fh:
        fh.write(header + info + data)


def figure(colour):
    """A simple standing character on a light background."""
    def pixel(x, y):
        head = (x - 24) ** 2 + (y - 20) ** 2 <= 12 ** 2
        body = 12 <= x <= 36 and 34 <= y <= 80
        if head or body:
            return colour
        return (245, 245, 245)
    return pixel
