"""Pictures for the browser tests, with Pillow and NumPy: reading browser
screenshots and the Linux build's PNGs, and how far two pictures of one view
are apart."""

import io

import numpy
from PIL import Image


def read_picture(source):
    """An RGB picture (a height x width x 3 array of uint8) from a file path
    or from PNG bytes."""
    if isinstance(source, (bytes, bytearray)):
        source = io.BytesIO(bytes(source))
    with Image.open(source) as image:
        return numpy.asarray(image.convert('RGB'))


def write_picture(picture, path):
    Image.fromarray(picture).save(path)


def scaled(picture, width, height):
    """The picture resized with a box filter (each pixel the mean of what it covers)."""
    return numpy.asarray(Image.fromarray(picture).resize((width, height), Image.Resampling.BOX))


def size(picture):
    """(width, height)"""
    return picture.shape[1], picture.shape[0]


def mean_colour(picture, x, y, width, height):
    """Mean (r, g, b) of a box, top-left origin."""
    return tuple(picture[y:y + height, x:x + width].reshape(-1, 3).mean(axis=0))


class Difference:
    """How far two pictures of one size are apart, as fractions of full scale
    (255): the root mean square over every channel of every pixel, and the
    largest mean absolute difference over the 8 by 8 blocks of the picture,
    which shows a local fault that the overall figure hides."""

    BLOCK = 8

    def __init__(self, a, b):
        if a.shape != b.shape:
            raise ValueError('pictures of %dx%d and %dx%d' % (size(a) + size(b)))
        self.diffs = numpy.abs(a.astype(numpy.int16) - b.astype(numpy.int16)).astype(numpy.uint8)
        self.rms = float(numpy.sqrt(numpy.mean(self.diffs.astype(numpy.float64) ** 2)) / 255.0)
        block = self.BLOCK
        rows, columns = a.shape[0] // block, a.shape[1] // block
        blocks = self.diffs[:rows * block, :columns * block].astype(numpy.float64).reshape(
            rows, block, columns, block, 3).mean(axis=(1, 3, 4)) / 255.0
        at = numpy.unravel_index(numpy.argmax(blocks), blocks.shape)
        self.largest_block = float(blocks[at])
        self.largest_block_at = (int(at[1]) * block, int(at[0]) * block)

    def picture(self, gain=4):
        """The absolute difference, brightened by `gain`, for a person to see."""
        return numpy.minimum(self.diffs.astype(numpy.int32) * gain, 255).astype(numpy.uint8)

    def summary(self):
        x, y = self.largest_block_at
        return ('RMS %.2f%% of full scale, largest 8x8 mean difference %.2f%% at (%d, %d)'
                % (100 * self.rms, 100 * self.largest_block, x, y))
