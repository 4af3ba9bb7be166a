// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Scaling the screen's image to the size it is shown at. Each shown pixel
// is the average of the image's pixels it covers, weighted by the area of
// each it covers: every row and every column of the image thus covers the
// same area of the shown picture (the shown size divided by the image's),
// so no row is drawn thicker than its neighbour, at whole-number and
// fractional scales alike. At a whole-number scale every shown pixel lies
// inside one image pixel: the picture is exactly the image's pixels made
// larger. Only a shown pixel that straddles an edge between two image
// pixels mixes their colours.
'use strict';
const VelnScale = (() => {
  // For each of `to` shown pixels along one axis of `from` image pixels:
  // the first image pixel it covers, and the shares of the image pixels it
  // covers from there on (they sum to 1).
  function coverage(from, to) {
    const spans = [];
    for (let i = 0; i < to; i++) {
      // Shown pixel i covers image pixels [i * from / to, (i + 1) * from / to).
      const start = (i * from) / to;
      const end = ((i + 1) * from) / to;
      const first = Math.floor(start);
      const shares = [];
      for (let j = first; j < end && j < from; j++) shares.push(((Math.min(end, j + 1) - Math.max(start, j)) * to) / from);
      spans.push({first, shares});
    }
    return spans;
  }

  // The shown pixels whose values depend on image pixels [first, first + count).
  function shownRange(first, count, from, to) {
    const start = Math.floor((first * to) / from);
    const end = Math.min(to, Math.ceil(((first + count) * to) / from));
    return [start, end - start];
  }

  // One axis's coverage as flat arrays: for shown pixel i, its first image
  // pixel first[i] and its shares share[i * most + k] (k < count[i]).
  function packed(from, to) {
    const spans = coverage(from, to);
    const most = Math.max(...spans.map((span) => span.shares.length));
    const first = new Int32Array(to);
    const count = new Int32Array(to);
    const share = new Float64Array(to * most);
    spans.forEach((span, i) => {
      first[i] = span.first;
      count[i] = span.shares.length;
      span.shares.forEach((value, k) => (share[i * most + k] = value));
    });
    return {first, count, share, most};
  }

  // A scaler from an RGBA image of width x height to a picture of
  // shownWidth x shownHeight. draw(image, x, y, w, h, makePixels) returns
  // the part of the picture that the image's pixels in that rectangle
  // reach, as {x, y, width, height, pixels}: pixels from makePixels(width,
  // height) (an ImageData or alike, at least that large: the part is its
  // top left corner). It scales across, then down.
  function scaler(width, height, shownWidth, shownHeight) {
    const columns = packed(width, shownWidth);
    const rows = packed(height, shownHeight);
    let across = new Float32Array(0);
    let acrossWords = new Uint32Array(0);
    return {
      shownWidth,
      shownHeight,
      draw(image, x, y, w, h, makePixels) {
        const [left, wide] = shownRange(x, w, width, shownWidth);
        const [top, high] = shownRange(y, h, height, shownHeight);
        // The image rows those shown rows cover, scaled across.
        const firstRow = rows.first[top];
        const lastRow = rows.first[top + high - 1] + rows.count[top + high - 1] - 1;
        const size = (lastRow - firstRow + 1) * wide * 3;
        if (across.length < size) across = new Float32Array(size);
        let o = 0;
        for (let r = firstRow; r <= lastRow; r++) {
          const line = r * width;
          for (let sx = left; sx < left + wide; sx++) {
            const base = sx * columns.most;
            let red = 0;
            let green = 0;
            let blue = 0;
            for (let c = 0, p = (line + columns.first[sx]) * 4; c < columns.count[sx]; c++, p += 4) {
              const share = columns.share[base + c];
              red += image[p] * share;
              green += image[p + 1] * share;
              blue += image[p + 2] * share;
            }
            across[o++] = red;
            across[o++] = green;
            across[o++] = blue;
          }
        }
        const pixels = makePixels(wide, high);
        // Each pixel as one little-endian word: red, green, blue, opaque.
        const pitch = pixels.width;
        const out = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset, pitch * high);
        const stride = wide * 3;
        // The image rows scaled across as words, once each: a shown row
        // inside one image row (most of them, scaling up) is a copy of one.
        const words = (lastRow - firstRow + 1) * wide;
        if (acrossWords.length < words) acrossWords = new Uint32Array(words);
        for (let q = 0, w = 0; w < words; q += 3) {
          acrossWords[w++] = 0xff000000 | ((across[q + 2] + 0.5) << 16) | ((across[q + 1] + 0.5) << 8) | (across[q] + 0.5);
        }
        for (let sy = top; sy < top + high; sy++) {
          const base = sy * rows.most;
          const start = (rows.first[sy] - firstRow) * stride;
          o = (sy - top) * pitch;
          if (rows.count[sy] === 1) {
            const from = (rows.first[sy] - firstRow) * wide;
            out.set(acrossWords.subarray(from, from + wide), o);
            continue;
          }
          const count = rows.count[sy];
          for (let i = 0; i < stride; i += 3) {
            let red = 0.5;
            let green = 0.5;
            let blue = 0.5;
            for (let k = 0, q = start + i; k < count; k++, q += stride) {
              const share = rows.share[base + k];
              red += across[q] * share;
              green += across[q + 1] * share;
              blue += across[q + 2] * share;
            }
            out[o++] = 0xff000000 | (blue << 16) | (green << 8) | red;
          }
        }
        return {x: left, y: top, width: wide, height: high, pixels};
      },
    };
  }

  return {coverage, scaler};
})();
if (typeof module === 'object') module.exports = VelnScale;
