// SDL's audio back end calls these runtime functions from its inline JavaScript, which the
// linker cannot see: ask for them here (evaluated while the page's code is generated).
DEFAULT_LIBRARY_FUNCS_TO_INCLUDE.push('$autoResumeAudioContext', '$dynCall');
