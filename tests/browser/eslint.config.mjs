// The page's JavaScript and its test, linted with ESLint's recommended rules (.ci/run's web leg):
//   npx --prefix tests/browser eslint --config tests/browser/eslint.config.mjs web tests/browser
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['tests/browser/node_modules/'] },
  js.configs.recommended,
  // The page's script is a classic script, in three files (which name what they share), and the
  // worker's a worker's.
  // The page runs them in a block of their own, where screen and status are the script's.
  { files: ['web/programs.js', 'web/terminal.js', 'web/updates.js'], languageOptions: { sourceType: 'script', globals: globals.browser },
    rules: { 'no-redeclare': ['error', { builtinGlobals: false }] } },
  { files: ['web/service-worker.js'], languageOptions: { sourceType: 'script', globals: globals.serviceworker } },
  // The test runs under node, and hands some of its functions to the page, which runs them there.
  { files: ['tests/browser/**/*.mjs'], languageOptions: { globals: { ...globals.node, ...globals.browser } } },
];
