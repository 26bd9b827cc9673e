// Find and replace inside the node page, each in one call of the program:
// the n-th hit of a search ("findNth") and the replacement of the hit the
// find selected and of every later one ("replaceRest"), besides the
// replacement of the selected hit alone ("replaceSelection"). Loaded after
// quenvelhtml.js; adds to its command table.
//
// The engine's find reads the page's rendered text; these commands read the
// DOM's text nodes instead, which is the same text only for some pages and
// search texts. `pageHits` says where it is not (and then answers null), and
// the program falls back to the engine's find, hit by hit.
(function () {
  "use strict";
  const page = window.quenvelPage;
  if (!page) return;

  // Elements the engine draws with text of their own (form controls, frames,
  // foreign content): a page that shows one is left to the engine's find.
  const drawnControls =
    "iframe,frame,object,embed,textarea,select,button,input:not([type=hidden]),svg,math,video,audio";

  // A search text met the same way in the DOM and by the engine: printable
  // ASCII without blanks or quote marks (the engine folds typographic quotes
  // into them), and no overlap with itself (so its hits never overlap and a
  // hit is a hit from wherever a search starts).
  function plainSearchText(text, matchCase) {
    if (!/^[\x21-\x7e]+$/.test(text) || /['"`]/.test(text)) return false;
    const t = matchCase ? text : text.toLowerCase();
    for (let k = 1; k < t.length; k++) if (t.slice(0, k) === t.slice(t.length - k)) return false;
    return true;
  }

  // Whether a character outside ASCII in the page may take part in a hit
  // under the engine's comparison (its case-blind search ignores accents,
  // width, expansions such as "ae" and ignorable characters): then the DOM's
  // hits are not the engine's.
  function foreignCharactersMayMatch(all, text, matchCase) {
    if (/[\x00-\x08\x0e-\x1f\x7f]/.test(all)) return true;
    const chars = new Set(all.match(/[^\x00-\x7f]/gu) || []);
    chars.delete("\u00a0");
    if (!chars.size) return false;
    const collator = new Intl.Collator(undefined, { usage: "search", sensitivity: matchCase ? "variant" : "base" });
    const lower = text.toLowerCase();
    for (const ch of chars) {
      if (collator.compare("a" + ch + "b", "ab") === 0) return true;
      for (const c of ch.normalize("NFKD").replace(/\p{M}/gu, "")) if (lower.includes(c.toLowerCase())) return true;
      for (let i = 0; i < text.length; i++)
        for (let n = 1; n <= 3 && i + n <= text.length; n++) if (collator.compare(ch, text.substr(i, n)) === 0) return true;
    }
    return false;
  }

  // The text of the element is drawn as the DOM holds it.
  function drawnAsWritten(element, seen) {
    let drawn = seen.get(element);
    if (drawn === undefined) {
      const style = getComputedStyle(element);
      const security = style.getPropertyValue("-webkit-text-security");
      drawn = style.visibility === "visible" && style.textTransform === "none" && (!security || security === "none");
      seen.set(element, drawn);
    }
    return drawn;
  }

  function escapeRegExp(text) {
    return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  }

  // The hits of `text` in the page, in document order, as [text node,
  // offset]: what the engine's find meets from the start of the page on.
  // Null when the page or the text may be read otherwise by the engine.
  function pageHits(text, matchCase) {
    if (!plainSearchText(text, matchCase)) return null;
    const body = document.body;
    if (!body) return null;
    for (const e of body.querySelectorAll(drawnControls)) if (e.checkVisibility()) return null;
    const walker = document.createTreeWalker(body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
      acceptNode(n) {
        if (n.nodeType === 3 || n.checkVisibility()) return NodeFilter.FILTER_ACCEPT;
        return getComputedStyle(n).display === "contents" ? NodeFilter.FILTER_SKIP : NodeFilter.FILTER_REJECT;
      },
    });
    const pattern = new RegExp(escapeRegExp(text), matchCase ? "g" : "gi");
    const hits = [];
    const parts = [];
    const seen = new Map();
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.nodeType !== 3) continue;
      parts.push(n.data);
      pattern.lastIndex = 0;
      for (let m = pattern.exec(n.data), first = true; m; m = pattern.exec(n.data), first = false) {
        if (first && !drawnAsWritten(n.parentNode, seen)) return null;
        hits.push([n, m.index]);
      }
    }
    const all = parts.join("");
    if (foreignCharactersMayMatch(all, text, matchCase)) return null;
    // A hit across the end of a text node (into the next one, maybe in
    // another block) is one the DOM's nodes do not show alone.
    pattern.lastIndex = 0;
    let count = 0;
    while (pattern.exec(all)) count++;
    return count === hits.length ? hits : null;
  }

  // The index of the first hit at or after the point, hits.length if none.
  function firstHitFrom(hits, node, offset) {
    const at = document.createRange();
    at.setStart(node, offset);
    let low = 0, high = hits.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (at.comparePoint(hits[mid][0], hits[mid][1]) < 0) low = mid + 1;
      else high = mid;
    }
    return low;
  }

  // Selects the range and scrolls it into view when it lies outside, to the
  // middle of the window, as the engine's find shows a hit.
  function selectAndReveal(range) {
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    const box = range.getBoundingClientRect();
    if (box.top < 0 || box.bottom > innerHeight || box.left < 0 || box.right > innerWidth)
      scrollBy(box.left < 0 || box.right > innerWidth ? box.left - innerWidth / 2 : 0, box.top - innerHeight / 2);
  }

  // ---- the commands

  // A replacement the engine's insertion writes as it stands next to any
  // text: no blanks (it would rebalance spaces around them).
  const plainReplacement = (text) => text !== "" && !/[\s\u00a0]/.test(text);
  // The text next to a hit is left alone by the engine's insertion: no
  // blank that its rebalancing of spaces would rewrite (a no-break space, a
  // run of blanks, a blank at the end of the text node).
  function quietNeighbours(data, offset, length) {
    const blank = (c) => /\s/.test(c);
    const quiet = (near, beyond) =>
      near === undefined || !blank(near) || (near === " " && beyond !== undefined && !blank(beyond));
    return quiet(data[offset - 1], data[offset - 2]) && quiet(data[offset + length], data[offset + length + 1]);
  }

  Object.assign(page.commands, {
    // param1 replaces the selection in the same inline elements (the engine's
    // typing keeps the selected text's formatting).
    replaceSelection(p) {
      if (!page.isEditing()) return;
      document.execCommand("insertText", false, p(1));
    },
    // The n-th hit of the search (param2 the text, param3 "1" to match case,
    // param4 n) from the selection on, wrapping at the end, selected.
    // Answers "1", "0" when there is none, nothing when it leaves the
    // search to the engine.
    findNth(p) {
      const text = p(2);
      const n = parseInt(p(4), 10);
      const selection = getSelection();
      if (!(n >= 1) || !selection.rangeCount) return;
      const hits = pageHits(text, p(3) === "1");
      if (!hits) return;
      if (!hits.length) {
        page.setValue("param1", "0");
        return;
      }
      const end = selection.getRangeAt(0);
      const from = firstHitFrom(hits, end.endContainer, end.endOffset);
      const [node, offset] = hits[(from + n - 1) % hits.length];
      const range = document.createRange();
      range.setStart(node, offset);
      range.setEnd(node, offset + text.length);
      selectAndReveal(range);
      page.setValue("param1", "1");
    },
    // The selected hit of the search (param2 the text, param3 "1" to match
    // case) and every later one up to the end of the page replaced by
    // param4, as the replace loop would one by one, the caret after the
    // last. Answers "2" when all are replaced, "1" when only the selected one
    // is (the loop goes on from there), nothing when none is. Like every
    // command it is one step of the page's edit history (quenvelhistory.js),
    // the later hits' changes of their text nodes included.
    replaceRest(p) {
      const text = p(2), matchCase = p(3) === "1", replacement = p(4);
      const selection = getSelection();
      if (!page.isEditing() || !plainReplacement(replacement) || !selection.rangeCount) return;
      const current = selection.getRangeAt(0);
      const hits = pageHits(text, matchCase);
      if (!hits) return;
      const at = firstHitFrom(hits, current.startContainer, current.startOffset);
      if (at >= hits.length || hits[at][0] !== current.startContainer || hits[at][1] !== current.startOffset ||
          current.endContainer !== current.startContainer || current.endOffset !== current.startOffset + text.length)
        return;
      if (!hits.every(([node, offset]) => quietNeighbours(node.data, offset, text.length))) return;
      document.execCommand("insertText", false, replacement);
      // The engine may have split or replaced text nodes: the hits again,
      // from the caret on.
      const caret = getSelection();
      const later = caret.rangeCount ? pageHits(text, matchCase) : null;
      if (!later) {
        page.setValue("param1", "1");
        return;
      }
      const rest = later.slice(firstHitFrom(later, caret.focusNode, caret.focusOffset));
      const shift = new Map();
      let last = null;  // [node, offset] of the last replacement
      for (const [node, offset] of rest) {
        const moved = offset + (shift.get(node) || 0);
        node.replaceData(moved, text.length, replacement);
        shift.set(node, (shift.get(node) || 0) + replacement.length - text.length);
        last = [node, moved];
      }
      if (last) {
        const range = document.createRange();
        range.setStart(last[0], last[1] + replacement.length);
        selectAndReveal(range);
      }
      page.setValue("param1", "2");
    },
  });
})();
