// The page's picture: the show's canvas, fitted to its stage as the stage's size changes, and the
// runs of rows the module hands over, put on it as they come.
'use strict';

// Fits the canvas now and whenever its stage changes size; `stats.scale` says how.
function drelPicture(stats) {
  const {width: kWidth, height: kHeight} = drelContract.screen;
  const canvas = document.getElementById('screen'), stage = document.getElementById('stage');
  const context2d = canvas.getContext('2d', {alpha: false});
  const image = context2d.createImageData(kWidth, kHeight);

  // The picture's size in the stage: the largest whole scale of device pixels when it fills at
  // least three quarters of the largest size that fits, otherwise that largest size (to whole
  // device pixels), sampled nearest-neighbour (image-rendering: pixelated). A stage with less
  // room than the show's own 640x480 CSS pixels (a phone) always gets the largest size: there a
  // quarter of the room is too much to give up (a 640x360 phone at two device pixels to the CSS
  // pixel would keep 320x240 of its 312 rows' room).
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const room = Math.min(stage.clientWidth / kWidth, stage.clientHeight / kHeight);
    const whole = Math.floor(room * dpr);
    let scale;
    if (room >= 1 && whole / dpr >= 0.75 * room) {
      scale = whole / dpr;
      stats.scale = `whole ${whole}`;
    } else {
      scale = Math.floor(room * kWidth * dpr) / (kWidth * dpr);
      stats.scale = 'fractional';
    }
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
  }
  new ResizeObserver(fit).observe(stage);
  fit();
  context2d.fillStyle = '#000';
  context2d.fillRect(0, 0, kWidth, kHeight);

  return {
    // Rows `top` .. `top + rows` of the picture, RGBA, at the same rows of the canvas.
    draw(rgba, top, rows) {
      image.data.set(rgba, top * kWidth * 4);
      context2d.putImageData(image, 0, 0, 0, top, kWidth, rows);
    },
  };
}
