// What the browser test and the web measurements share: the command line's options, and how the
// system's chromium is started (headless, software GL through SwiftShader, as a machine without a
// GPU has it).
'use strict';

/// The value after `flag` in `argv`, or `fallback`.
function option(argv, flag, fallback) {
  const i = argv.indexOf(flag);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
}

const SOFTWARE_GL = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];

/// Starts the chromium at `executablePath` with software GL (and `extra` switches).
function launch(chromium, executablePath, extra = []) {
  return chromium.launch({ executablePath, args: [...SOFTWARE_GL, ...extra] });
}

module.exports = { option, launch };
