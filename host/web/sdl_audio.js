// What SDL's audio code calls from its inline JavaScript, which the linker cannot see.
mergeInto(LibraryManager.library, {
  rotfall_sdl_audio__deps: ['$autoResumeAudioContext', '$dynCall'],
  rotfall_sdl_audio: function() {},
});
