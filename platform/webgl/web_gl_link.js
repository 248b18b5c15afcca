// Emscripten's WebGL library answers to the plain OpenGL names as well as to
// its emscripten_gl* ones: a call to glTexSubImage2D or glDrawArrays that the
// translation does not define would link to it and act on whatever WebGL
// last had bound, behind the translation's back. This library, linked after
// Emscripten's own, takes the plain gl* and glu* names out of the link, so
// that a call outside the translation's subset (web_gl_subset.h) is an
// undefined symbol and the link fails. The translation itself reaches WebGL
// through the emscripten_gl* names, which stay.
(function() {
  var library = LibraryManager.library;
  Object.keys(library).forEach(function(key) {
    // Entries come with companions: glFoo__deps, glFoo__sig, glFoo__proxy...
    if (/^glu?[A-Z]/.test(key.split('__')[0])) delete library[key];
  });
})();
