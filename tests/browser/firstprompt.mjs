// Paired: the old page and the new one loaded alternately from their folders (file://), each load
// timed from navigation start to the first prompt on the screen.
import puppeteer from 'puppeteer-core';
import { pathToFileURL } from 'node:url';
const [browserName, oldIndex, newIndex, loads] = process.argv.slice(2);
const instance = browserName === 'firefox'
  ? await puppeteer.launch({ browser: 'firefox', headless: true, executablePath: '/usr/bin/firefox-esr' })
  : await puppeteer.launch({ browser: 'chrome', headless: true, executablePath: '/usr/bin/chromium', args: ['--headless', '--disable-gpu', '--no-sandbox', '--disable-background-networking'] });
const page = await instance.newPage();
const time = async (file) => {
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').textContent.endsWith(': '), { polling: 'raf' });
  return page.evaluate(() => performance.now());
};
const ratios = []; const olds = []; const news = [];
for (let i = 0; i < Number(loads); ++i) {
  let o, n;
  if (i % 2 === 0) { o = await time(oldIndex); n = await time(newIndex); } else { n = await time(newIndex); o = await time(oldIndex); }
  olds.push(o); news.push(n); ratios.push(n / o);
}
const median = (values) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const quartile = (values, q) => { const s = [...values].sort((a, b) => a - b); return s[Math.floor(q * (s.length - 1))]; };
console.log(`${browserName}: first prompt, old page ${median(olds).toFixed(1)} ms, new ${median(news).toFixed(1)} ms; new / old ${median(ratios).toFixed(3)} (${quartile(ratios, 0.25).toFixed(3)}-${quartile(ratios, 0.75).toFixed(3)}) over ${loads} pairs`);
await instance.close();
