// The formatting commands of a node page: character formats, colours,
// fonts and sizes, blocks and headings, lists, alignment, tables and custom
// style classes. They extend the command table of quenvelhtml.js (loaded
// before this file) and act only while the article is being edited, and
// never on a plain-text page, whose article holds text alone.
(function () {
  "use strict";

  const page = window.quenvelPage;
  if (!page) return;
  const { article, isPlainText, articleRange } = page;
  const blockTags = new Set([
    "P", "DIV", "PRE", "H1", "H2", "H3", "H4", "H5", "H6", "LI", "BLOCKQUOTE", "TD", "TH", "DT", "DD",
    "ADDRESS",
  ]);

  function editable() {
    return page.isEditing() && !isPlainText();
  }

  function exec(name, value) {
    document.execCommand(name, false, value === undefined ? null : value);
  }

  // A format command of the engine: spans with style attributes for colours
  // and fonts, plain elements (b, i, u) for the rest.
  function format(name, value, withCss) {
    exec("styleWithCSS", withCss ? "true" : "false");
    exec(name, value);
    exec("styleWithCSS", "false");
  }

  // The element of the caret (or of the selection's start).
  function caretElement() {
    const r = articleRange();
    if (!r) return null;
    let n = r.startContainer;
    if (n.nodeType !== Node.ELEMENT_NODE) n = n.parentNode;
    return n;
  }

  // The block around the caret inside the article; with `make`, a paragraph
  // is made of loose text that stands directly in the article.
  function currentBlock(make) {
    const a = article();
    for (let n = caretElement(); n && n !== a; n = n.parentNode)
      if (n.nodeType === Node.ELEMENT_NODE && blockTags.has(n.tagName)) return n;
    if (!make || !articleRange()) return null;
    exec("formatBlock", "<p>");
    for (let n = caretElement(); n && n !== a; n = n.parentNode)
      if (n.nodeType === Node.ELEMENT_NODE && blockTags.has(n.tagName)) return n;
    return null;
  }

  // Wraps the selected text in spans that `dress` styles: the engine marks
  // the selection with font elements of a face no page uses, which are then
  // replaced by spans keeping their content.
  function wrapSelection(dress) {
    const r = articleRange();
    if (!r || r.collapsed) return false;
    const marker = "quenvel-mark-" + Date.now();
    format("fontName", marker, false);
    const spans = [];
    for (const font of article().querySelectorAll('font[face="' + marker + '"]')) {
      const span = document.createElement("span");
      dress(span);
      while (font.firstChild) span.appendChild(font.firstChild);
      font.replaceWith(span);
      spans.push(span);
    }
    if (spans.length === 0) return false;
    // The styled text stays selected, for the next command.
    const range = document.createRange();
    range.setStartBefore(spans[0]);
    range.setEndAfter(spans[spans.length - 1]);
    document.getSelection().removeAllRanges();
    document.getSelection().addRange(range);
    return true;
  }

  // A size text as the size picker gives it ("12pt", "150%"); a bare number is points.
  function sizeCss(size) {
    const s = String(size).trim();
    if (/^\d+(\.\d+)?$/.test(s)) return s + "pt";
    if (/^\d+(\.\d+)?(pt|%)$/.test(s)) return s;
    return "";
  }

  // A size chosen on a bare caret is the size of what is typed there next,
  // as bold or a face chosen there are: the engine's typing style takes the
  // largest of its legacy sizes (no size the program offers), and the
  // element the typing makes of it is given the chosen size instead. The
  // size waits for the typing as long as the caret stays where it was.
  let typingSize = null;  // {css, node, offset}

  function sizeForTyping(css) {
    const r = articleRange();
    format("fontSize", "7", true);
    typingSize = {css, node: r.startContainer, offset: r.startOffset};
  }

  const isLegacyLargest = (n) =>
    (n.tagName === "FONT" && n.getAttribute("size") === "7") || /xxx-large$/.test(n.style.fontSize);

  function sizeTypedText() {
    if (!typingSize) return;
    const css = typingSize.css;
    typingSize = null;
    const a = article();
    for (let n = caretElement(); n && n !== a; n = n.parentNode) {
      if (n.nodeType !== Node.ELEMENT_NODE || !isLegacyLargest(n)) continue;
      if (n.tagName === "FONT") {
        const s = document.getSelection();
        const caret = [s.focusNode, s.focusOffset];
        const span = document.createElement("span");
        while (n.firstChild) span.appendChild(n.firstChild);
        n.replaceWith(span);
        s.collapse(caret[0] === n ? span : caret[0], caret[1]);
        n = span;
      }
      n.style.fontSize = css;
      return;
    }
  }

  function onSelectionChange() {
    if (!typingSize) return;
    const s = document.getSelection();
    if (!s.rangeCount || !s.isCollapsed || s.focusNode !== typingSize.node || s.focusOffset !== typingSize.offset)
      typingSize = null;
  }

  function setSelectionSize(size) {
    const css = sizeCss(size);
    if (!css) return false;
    const r = articleRange();
    if (r && r.collapsed) {
      sizeForTyping(css);
      return false;
    }
    return wrapSelection((span) => {
      span.style.fontSize = css;
    });
  }

  // The size the caret's text was given in pt or %; empty when none.
  function caretSize() {
    const a = article();
    for (let n = caretElement(); n && n !== a; n = n.parentNode) {
      const size = n.style ? n.style.fontSize : "";
      if (/^\d+(\.\d+)?(pt|%)$/.test(size)) return size;
    }
    return "";
  }

  function caretFontName() {
    const value = document.queryCommandValue("fontName") || "";
    const first = value.split(",")[0].trim();
    return first.replace(/^["']|["']$/g, "");
  }

  function answer(value) {
    page.setValue("param1", value);
  }

  function newTable(rows, columns) {
    const r = Math.min(Math.max(parseInt(rows, 10) || 0, 1), 100);
    const c = Math.min(Math.max(parseInt(columns, 10) || 0, 1), 100);
    let html = '<table border="1" cellspacing="0" cellpadding="3" style="border-collapse: collapse;"><tbody>';
    for (let i = 0; i < r; ++i) {
      html += "<tr>";
      for (let j = 0; j < c; ++j) html += "<td><br></td>";
      html += "</tr>";
    }
    html += "</tbody></table><p><br></p>";
    const before = new Set(article().querySelectorAll("table"));
    exec("insertHTML", html);
    // The caret goes into the first cell, where the user goes on typing.
    const table = Array.from(article().querySelectorAll("table")).find((t) => !before.has(t));
    const first = table && table.rows.length ? table.rows[0].cells[0] : null;
    if (first) document.getSelection().collapse(first, 0);
  }

  // The block loses its formatting: a list item leaves its list, any other
  // block gives its content back to its parent, a line break after it.
  function undoBlock() {
    const block = currentBlock(false);
    if (!block) return;
    if (block.tagName === "LI") {
      const list = block.parentNode;
      exec(list && list.tagName === "OL" ? "insertOrderedList" : "insertUnorderedList");
      return;
    }
    if (block.tagName === "TD" || block.tagName === "TH") return;
    const parent = block.parentNode;
    while (block.firstChild) parent.insertBefore(block.firstChild, block);
    if (block.nextSibling) parent.insertBefore(document.createElement("br"), block);
    parent.removeChild(block);
    page.markModified();
  }

  // The engine makes a list inside the paragraph it came from ("<p><ul>"),
  // which HTML cannot hold: the paragraph gives way to its list.
  function makeList(command) {
    exec(command);
    for (const list of article().querySelectorAll("p > ul, p > ol")) {
      const p = list.parentNode;
      const rest = Array.from(p.childNodes).filter((n) => n !== list && !(n.nodeType === Node.TEXT_NODE && !n.data.trim()));
      if (rest.length === 0) p.replaceWith(list);
    }
  }

  // Every command that changes the article marks it changed when it ran.
  function editing(command) {
    return (params) => {
      if (!editable()) return;
      if (command(params) !== false) page.markModified();
    };
  }

  const justify = { alignLeft: "justifyLeft", alignRight: "justifyRight", alignCentre: "justifyCenter",
                    alignJustified: "justifyFull" };
  const blocks = { makeP: "p", makeDIV: "div", makePRE: "pre", makeH1: "h1", makeH2: "h2", makeH3: "h3",
                   makeH4: "h4", makeH5: "h5", makeH6: "h6" };

  const formatting = {
    bold: editing(() => format("bold")),
    italic: editing(() => format("italic")),
    underline: editing(() => format("underline")),
    removeFormat: editing(() => format("removeFormat")),
    textColour: editing((p) => format("foreColor", p(1), true)),
    highlight: editing((p) => format("hiliteColor", p(1), true)),
    fontFamily: editing((p) => {
      if (!p(1)) return false;
      format("fontName", p(1), true);
    }),
    fontSize: editing((p) => setSelectionSize(p(1))),
    getFontName: () => answer(caretFontName()),
    getFontSize: () => answer(caretSize()),
    customStyle: editing((p) => {
      const name = p(1).trim();
      if (!name) return false;
      if (wrapSelection((span) => span.classList.add(name))) return true;
      const block = currentBlock(true);
      if (!block) return false;
      block.classList.add(name);
    }),
    addClass: editing((p) => {
      const name = p(1).trim();
      const block = name ? currentBlock(true) : null;
      if (!block) return false;
      block.classList.add(name);
    }),
    removeClass: editing(() => {
      const block = currentBlock(false);
      if (!block || !block.hasAttribute("class")) return false;
      block.removeAttribute("class");
    }),
    undoBlocks: (params) => {
      if (editable()) undoBlock();
    },
    makeUL: editing(() => makeList("insertUnorderedList")),
    makeOL: editing(() => makeList("insertOrderedList")),
    indent: editing(() => exec("indent")),
    unindent: editing(() => exec("outdent")),
    newHR: editing(() => exec("insertHorizontalRule")),
    newTABLE: editing((p) => newTable(p(1), p(2))),
    enableTableEditing: () => {
      const a = article();
      if (a && editable()) a.classList.add("_tableEdit_");
    },
  };
  for (const [name, command] of Object.entries(justify)) formatting[name] = editing(() => exec(command));
  for (const [name, tag] of Object.entries(blocks))
    formatting[name] = editing(() => exec("formatBlock", "<" + tag + ">"));

  Object.assign(page.commands, formatting);
  // The typed text is sized as part of the typing's step of the edit history.
  const a = article();
  if (page.history) page.history.fixEngineEdits(sizeTypedText);
  else if (a) a.addEventListener("input", sizeTypedText);
  document.addEventListener("selectionchange", onSelectionChange);
})();
