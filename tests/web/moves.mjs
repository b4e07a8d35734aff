// What a child does in the browser test: through the story to the difficulty screen, a round
// played to the win (remembering the pictures seen), and the sticker book opened from its star.
import { Stop } from './checks.mjs';
import { backs, center, difficultyButton, inside, pictureName, pictures, quads } from './game_page.mjs';

// Plays the round on screen to the win, remembering pictures as a player would. Cards are
// located again after every pair, so the table may be laid out anew (rotation) in between.
// onPairs(found) runs after each pair is found.
export async function playRound(g, cardCount, onPairs) {
  const known = new Map();   // picture -> card indices seen face up
  const done = new Set();
  // A round opens with every picture shown for a moment; play starts when they turn down.
  await g.waitFor('the cards to turn face down', (f) => backs(f).length === cardCount, 15000);
  let cards = await settledTable(g, cardCount);
  const flip = async (index) => {
    await g.tap(center(cards[index]));
    const pic = await g.waitFor(`card ${index} to show its picture`, (f) =>
      pictures(f).find((p) => inside(center(p), cards[index]) && p.w > cards[index].w * 0.3));
    const name = pictureName(pic);
    if (!known.has(name)) known.set(name, new Set());
    known.get(name).add(index);
    return name;
  };
  let pairs = 0;
  while (done.size < cardCount) {
    // A known pair first; otherwise an unseen card, then its partner if known.
    let pair = [...known.entries()].find(([n, s]) => s.size === 2 && ![...s].some((i) => done.has(i)));
    let a, b;
    if (pair) {
      [a, b] = [...pair[1]];
      await flip(a);
      await flip(b);
    } else {
      a = [...Array(cardCount).keys()].find((i) => !done.has(i) && ![...known.values()].some((s) => s.has(i)));
      const name = await flip(a);
      const partner = [...known.get(name)].find((i) => i !== a);
      b = partner !== undefined ? partner
        : [...Array(cardCount).keys()].find((i) => i !== a && !done.has(i) && ![...known.values()].some((s) => s.has(i)));
      await flip(b);
    }
    const na = [...known.entries()].find(([, s]) => s.has(a))[0];
    const nb = [...known.entries()].find(([, s]) => s.has(b))[0];
    if (na === nb) {
      done.add(a); done.add(b);
      pairs += 1;
      if (onPairs && done.size < cardCount) cards = (await onPairs(pairs, cards)) || cards;
    } else {
      // A wrong pair turns back after a second.
      await g.waitFor('the wrong pair to turn back', (f) => backs(f).length >= cardCount - done.size);
    }
  }
  return pairs;
}

// A fresh install tells its story at the first play: Next through every line leads on to the
// difficulty screen. Returns how many of the story's lines were shown (0 when it was seen before).
export async function throughStory(g) {
  const first = await g.waitFor('the story or the difficulty screen', (f) =>
    (difficultyButton(f, 4) && 'difficulty') || (quads(f, 'textures/story_').length && 'story'));
  if (first === 'difficulty') return 0;
  const lines = new Set();  // the long texts shown: the story's lines
  for (let taps = 0; taps < 12; ++taps) {
    const found = await g.waitFor('the story\'s next button', (f) => (difficultyButton(f, 4) && { done: true }) ||
      ((quads(f, 'btn_next.svg')[0] || quads(f, 'btn_ok.svg')[0]) && { f, next: quads(f, 'btn_next.svg')[0] || quads(f, 'btn_ok.svg')[0] }));
    if (found.done) return lines.size;
    found.f.items.filter((i) => i.text && i.text.length > 20).forEach((i) => lines.add(i.text));
    if (taps === 0) await g.shot(g.name + '-story');
    await g.tap(center(found.next));
    await g.waitFrames(6);
  }
  throw new Stop('the story never led to the difficulty screen');
}

// The face-down and open cards of the table once nothing moves, in reading order.
export async function settledTable(g, cardCount) {
  let last = '';
  for (let tries = 0; tries < 100; ++tries) {
    const f = await g.frame();
    const cards = [...backs(f), ...pictures(f).map((p) => ({ ...p, open: true }))];
    const key = JSON.stringify(cards.map((c) => [Math.round(c.x), Math.round(c.y), Math.round(c.w)]));
    if (cards.length === cardCount && key === last) {
      // Pictures sit on card fronts; use the front's rectangle for open cards.
      const fronts = quads(f, 'card_front.svg');
      return cards.map((c) => (c.open ? fronts.find((fr) => inside(center(c), fr)) || c : c))
        .sort((p, q) => (Math.abs(p.y - q.y) > 5 ? p.y - q.y : p.x - q.x));
    }
    last = key;
    await g.page.waitForTimeout(100);
  }
  await g.shot('failed-settling').catch(() => {});
  console.log(g.log.slice(-25).join('\n'));
  throw new Stop(`the table never settled with ${cardCount} cards (last seen: ${last})`);
}

// The sticker book, from the start screen's star: the pictures it shows (the stickers in view and
// the pages' pictures), by name and place.
export async function openBook(g) {
  const star = (f) => quads(f, 'star_gold.svg')[0];
  const survey = (f) => f.items.find((i) => i.text && i.text.includes('Do you like'));
  // The fifth start asks the grown-ups' survey over the start screen (which then leaves out its
  // buttons): closed, it lets the star through.
  await g.waitFor('the sticker book\'s star or the survey', (f) => star(f) || survey(f));
  await g.waitFrames(30);
  if (survey(await g.frame())) {
    await g.tap(center(await g.waitFor('the survey\'s close button', (f) => quads(f, 'btn_close')[0])));
    await g.waitFor('the survey to close', (f) => !survey(f) && star(f));
  }
  await g.tapOnNewScreen(center(await g.waitFor('the sticker book\'s star', star)));
  await g.waitFor('the sticker book', (f) => quads(f, 'btn_reset.svg')[0]);
  await g.waitFrames(30);
  return pictures(await g.frame()).map((q) => ({ name: pictureName(q), x: q.x, y: q.y }));
}
