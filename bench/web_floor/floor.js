'use strict';
(function () {
  var query = new URLSearchParams(location.search);
  var width = Number(query.get('width')) || 640;
  var height = Number(query.get('height')) || 480;
  var canvas = document.getElementById('floor');
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = width / devicePixelRatio + 'px';
  canvas.style.height = height / devicePixelRatio + 'px';
  var gl = canvas.getContext('webgl2', { antialias: false, alpha: false, depth: true,
                                          premultipliedAlpha: false });
  window.floorFrames = 0;
  if (!gl) {
    window.floorError = 'no WebGL 2';
    return;
  }

  function shader(kind, source) {
    var made = gl.createShader(kind);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    return made;
  }
  var program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
      '#version 300 es\nin vec4 aPosition;\nin vec4 aColor;\nin vec4 aTexCoord;\n' +
      'out vec4 vColor;\nout vec4 vTexCoord;\n' +
      'void main() { gl_Position = aPosition; vColor = aColor; vTexCoord = aTexCoord; }\n'));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      '#version 300 es\nprecision highp float;\nin vec4 vColor;\nin vec4 vTexCoord;\n' +
      'uniform sampler2D uTexture;\nout vec4 fragColor;\n' +
      'void main() { fragColor = vColor * texture(uTexture, vTexCoord.xy); }\n'));
  gl.bindAttribLocation(program, 0, 'aPosition');
  gl.bindAttribLocation(program, 1, 'aColor');
  gl.bindAttribLocation(program, 2, 'aTexCoord');
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    window.floorError = 'the program did not link';
    return;
  }
  gl.useProgram(program);

  // Two triangles over the whole buffer: position, colour, texture
  // coordinates (the picture repeated twice each way), four floats each.
  var corners = [[-1, -1], [1, -1], [1, 1], [-1, -1], [1, 1], [-1, 1]];
  var vertices = [];
  corners.forEach(function (c) {
    vertices.push(c[0], c[1], 0.5, 1, 1, 0.9, 0.8, 1, c[0] + 1, c[1] + 1, 0, 1);
  });
  var data = new Float32Array(vertices);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  for (var a = 0; a < 3; ++a) {
    gl.enableVertexAttribArray(a);
    gl.vertexAttribPointer(a, 4, gl.FLOAT, false, 48, 16 * a);
  }

  var size = 256, texels = new Uint8Array(size * size * 3);
  for (var i = 0; i < texels.length; ++i) texels[i] = (i * 37 + (i >> 9) * 11) & 255;
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB8, size, size, 0, gl.RGB, gl.UNSIGNED_BYTE, texels);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.enable(gl.DEPTH_TEST);

  function frame() {
    window.floorFrames += 1;
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    // Uploaded every frame, as the program's vertices are.
    gl.bufferData(gl.ARRAY_BUFFER, data, gl.STREAM_DRAW);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
