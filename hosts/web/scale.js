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

  // A scaler from an RGBA image of width x height to a picture of
  // shownWidth x shownHeight. draw(image, x, y, w, h) returns the part of the
  // picture that image pixels in that rectangle reach, as {x, y, pixels} with
  // pixels an ImageData-shaped {width, height, data}.
  function scaler(width, height, shownWidth, shownHeight) {
    const columns = coverage(width, shownWidth);
    const rows = coverage(height, shownHeight);
    return {
      shownWidth,
      shownHeight,
      draw(image, x, y, w, h, makePixels) {
        const [left, across] = shownRange(x, w, width, shownWidth);
        const [top, down] = shownRange(y, h, height, shownHeight);
        const pixels = makePixels(across, down);
        const out = pixels.data;
        let o = 0;
        const sum = [0, 0, 0];
        for (let sy = top; sy < top + down; sy++) {
          const row = rows[sy];
          for (let sx = left; sx < left + across; sx++) {
            const column = columns[sx];
            sum[0] = sum[1] = sum[2] = 0;
            for (let r = 0; r < row.shares.length; r++) {
              const line = (row.first + r) * width;
              for (let c = 0; c < column.shares.length; c++) {
                const share = row.shares[r] * column.shares[c];
                const p = (line + column.first + c) * 4;
                sum[0] += image[p] * share;
                sum[1] += image[p + 1] * share;
                sum[2] += image[p + 2] * share;
              }
            }
            out[o] = Math.round(sum[0]);
            out[o + 1] = Math.round(sum[1]);
            out[o + 2] = Math.round(sum[2]);
            out[o + 3] = 255;
            o += 4;
          }
        }
        return {x: left, y: top, pixels};
      },
    };
  }

  return {coverage, scaler};
})();
if (typeof module === 'object') module.exports = VelnScale;
