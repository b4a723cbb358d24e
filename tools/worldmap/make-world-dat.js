#!/usr/bin/env node
// Builds WORLD.DAT, the coastline file of the tracking maps, from the Natural
// Earth land polygons shipped by the npm package world-atlas (1:50m).
//
// Usage: npm install && node make-world-dat.js [output] [50m|110m|10m]
//        (default output ../../data/WORLD.DAT, default scale 50m)
//
// The stored form is a headerless run of 6-byte little-endian records:
//   bytes 0-1  tag: "TK" starts a new line, anything else continues it
//   bytes 2-3  longitude, hundredths of a degree, signed (-18000..18000)
//   bytes 4-5  latitude, hundredths of a degree, signed (-9000..9000)
// Every ring becomes one line that starts with a "TK" record and ends on its
// closing point. One last "TK" record closes the file: the drawing pass draws
// a line only when the next line begins, so without it the final ring would
// stay undrawn.
'use strict';
const fs = require('fs');
const path = require('path');
const topojson = require('topojson-client');

const output = process.argv[2] || path.join(__dirname, '..', '..', 'data', 'WORLD.DAT');
const scale = process.argv[3] || '50m';
const atlas = require(`world-atlas/land-${scale}.json`);

const kStart = Buffer.from('TK', 'ascii');
const kContinue = Buffer.from('  ', 'ascii');

function hundredths(value, limit) {
  const v = Math.round(value * 100);
  return Math.max(-limit, Math.min(limit, v));
}

// A polygon whose hole lies on the pole (Antarctica in the planar data) is
// closed along the date line and the pole instead, so that it fills as one
// ring on the flat maps.
function isPoleCap(ring) {
  return ring.every(p => Math.abs(p[1]) >= 89.99);
}

function closeOverPole(ring, poleLat) {
  // The coast runs west to east from -180 and comes back to -180 at its end;
  // end it at +180 instead, then go down to the pole and back along it. The
  // pole edge gets its points from densify() below.
  const coast = ring.slice();
  const last = coast[coast.length - 1];
  if (last[0] === -180) coast[coast.length - 1] = [180, last[1]];
  const first = coast[0];
  return coast.concat([[180, poleLat], [-180, poleLat], [first[0], first[1]]]);
}

// The drawing pass lifts the pen on a horizontal step of more than 100 pixels
// (its test for a line wrapping across the map edge). At the deepest zoom one
// degree of longitude is about 90 pixels, so no step may be longer than that;
// steps along the date line itself (a wrap) are left alone.
const kMaxStepDeg = 0.5;
function densify(ring) {
  const out = [ring[0]];
  for (let i = 1; i < ring.length; ++i) {
    const [x0, y0] = ring[i - 1];
    const [x1, y1] = ring[i];
    const wraps = Math.abs(x1 - x0) > 180;
    const n = wraps ? 1 : Math.ceil(Math.abs(x1 - x0) / kMaxStepDeg);
    for (let k = 1; k < n; ++k) out.push([x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n]);
    out.push(ring[i]);
  }
  return out;
}

// On a map centred on longitude 0 the fill pass drops the part of a land mass
// beyond a wrap until the line comes back; starting each closed ring at its
// point nearest to longitude 0 keeps the main part and drops the sliver.
function startNearPrimeMeridian(ring) {
  const open = ring.slice(0, ring.length - 1);
  let best = 0;
  open.forEach((p, i) => { if (Math.abs(p[0]) < Math.abs(open[best][0])) best = i; });
  const rotated = open.slice(best).concat(open.slice(0, best));
  rotated.push(rotated[0]);
  return rotated;
}

function ringsOf(geometry) {
  const polygons = geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.coordinates;
  const rings = [];
  for (const polygon of polygons) {
    const holes = polygon.slice(1);
    const cap = holes.find(isPoleCap);
    if (cap) {
      rings.push(closeOverPole(polygon[0], cap[0][1] < 0 ? -90 : 90));
    } else {
      rings.push(polygon[0]);
    }
    // Other holes (the Caspian Sea) have no form of their own in the file:
    // they become lines of their own, outlined like any coast.
    for (const hole of holes) if (hole !== cap) rings.push(hole);
  }
  return rings;
}

const land = topojson.feature(atlas, atlas.objects.land);
const features = land.type === 'FeatureCollection' ? land.features : [land];
const records = [];
let lines = 0;
let longest = 0;
for (const feature of features) {
  for (const raw of ringsOf(feature.geometry)) {
    const ring = densify(startNearPrimeMeridian(raw));
    let previous = null;
    let count = 0;
    for (const [lon, lat] of ring) {
      const x = hundredths(lon, 18000);
      const y = hundredths(lat, 9000);
      if (previous && previous[0] === x && previous[1] === y) continue;
      records.push([count === 0 ? kStart : kContinue, x, y]);
      previous = [x, y];
      ++count;
    }
    if (count > 0) {
      ++lines;
      longest = Math.max(longest, count);
    }
  }
}
records.push([kStart, 0, 0]);

const buffer = Buffer.alloc(records.length * 6);
records.forEach(([tag, x, y], i) => {
  tag.copy(buffer, i * 6);
  buffer.writeInt16LE(x, i * 6 + 2);
  buffer.writeInt16LE(y, i * 6 + 4);
});
fs.writeFileSync(output, buffer);
console.log(`${output}: ${records.length} records, ${lines} lines, longest line ${longest} points`);
