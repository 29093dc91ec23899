// Visitors with settings of their own: a dark colour scheme, forced colours, a touch screen.
import { endOfInput, runDialog } from './dialogs.mjs';

// A visitor's settings: how each browser is given them, and what the page must then be.
export const visitors = [
  {
    name: 'dark colour scheme',
    chromium: { features: [{ name: 'prefers-color-scheme', value: 'dark' }] },
    firefox: { 'layout.css.prefers-color-scheme.content-override': 0 },
    check: (page) => page.evaluate(() => {
      const [red, green, blue] = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
      return red + green + blue < 150 ? '' : `the page's background is ${getComputedStyle(document.body).backgroundColor}`;
    }),
  },
  {
    name: 'forced colours',
    chromium: { features: [{ name: 'forced-colors', value: 'active' }] },
    firefox: { 'browser.display.document_color_use': 2 },
    check: (page) => page.evaluate(() => {
      const style = getComputedStyle(document.getElementById('terminal'));
      const edge = style.borderTopStyle !== 'none' && parseFloat(style.borderTopWidth) > 0;
      const focus = document.activeElement.id === 'line' && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
      return edge && focus ? '' : `the terminal's edge ${style.borderTopStyle} ${style.borderTopWidth}, its focus outline ${style.outlineStyle} ${style.outlineWidth}`;
    }),
  },
  {
    name: 'touch screen',
    chromium: { touch: true },
    firefox: { 'ui.primaryPointerCapabilities': 1 },
    check: async (page, url, expected) => {
      const shown = await page.evaluate(() => ({
        button: document.getElementById('end-input').offsetParent !== null,
        hint: document.getElementById('keys').offsetParent !== null,
      }));
      if (!shown.button || shown.hint) {
        return `the end-of-input button is ${shown.button ? 'shown' : 'hidden'}, the Ctrl+D hint ${shown.hint ? 'shown' : 'hidden'}`;
      }
      const ended = await runDialog(page, url, { ...endOfInput, steps: [{ endInputButton: true }] });
      if (ended.screen !== expected.endOfInput.screen || ended.exitStatus !== expected.endOfInput.exitStatus) {
        return `the button gives\n${ended.screen}\n(exit status ${ended.exitStatus})`;
      }
      const afterwards = await page.$eval('#end-input', (button) => button.offsetParent !== null && !button.disabled);
      return afterwards ? 'the button is still shown after the program has ended' : '';
    },
  },
];
