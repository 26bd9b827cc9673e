// Tables of a node page being edited: Tab and Shift+Tab move between the
// cells (Tab in the last cell adds a row), and Tab outside a table types a
// tab, as the editor does where Tab does not move between fields, rather
// than taking the focus out of the page. Loaded after quenvelformat.js and
// quenvelinsert.js; a row added is one step of the page's edit history.
(function () {
  "use strict";

  const page = window.quenvelPage;
  if (!page) return;
  const article = page.article();
  if (!article) return;

  const editable = () => page.isEditing() && !page.isPlainText();
  const asStep = (name, change) => (page.history ? page.history.edit(name, change) : change());

  // The cell of the caret (of the selection's focus) inside the article.
  function caretCell() {
    const s = getSelection();
    if (!s.rangeCount) return null;
    let n = s.focusNode;
    if (n && n.nodeType !== Node.ELEMENT_NODE) n = n.parentNode;
    const cell = n && n.closest ? n.closest("td, th") : null;
    return cell && article.contains(cell) ? cell : null;
  }

  const tableOf = (cell) => cell.closest("table");
  // The cells of the table in reading order (those of tables inside it not).
  const cellsOf = (table) => Array.from(table.rows).flatMap((row) => Array.from(row.cells));

  function emptyCell(tag) {
    const cell = document.createElement(tag);
    cell.appendChild(document.createElement("br"));
    return cell;
  }

  // The caret to the end of the cell's content, so that what is typed next
  // adds to it.
  function enter(cell) {
    const range = document.createRange();
    range.selectNodeContents(cell);
    range.collapse(cell.textContent.length === 0);
    const s = getSelection();
    s.removeAllRanges();
    s.addRange(range);
  }

  // A row like `row` (its number of cells, each empty) after it.
  function addRowAfter(row) {
    const fresh = document.createElement("tr");
    for (const cell of row.cells) {
      const copy = emptyCell(cell.tagName.toLowerCase() === "th" ? "th" : "td");
      if (cell.colSpan > 1) copy.colSpan = cell.colSpan;
      fresh.appendChild(copy);
    }
    if (!fresh.cells.length) fresh.appendChild(emptyCell("td"));
    row.after(fresh);
    page.markModified();
    return fresh;
  }

  function moveFrom(cell, back) {
    const cells = cellsOf(tableOf(cell));
    const at = cells.indexOf(cell);
    if (back) {
      if (at > 0) enter(cells[at - 1]);
      return;
    }
    if (at + 1 < cells.length) enter(cells[at + 1]);
    else asStep("addRow", () => enter(addRowAfter(cell.parentNode).cells[0]));
  }

  // Shift+Tab comes as the keyboard's left tab, which the engine names no
  // key: its key code is Tab's.
  const isTab = (event) => event.key === "Tab" || event.keyCode === 9;

  function onKeyDown(event) {
    if (!isTab(event) || event.ctrlKey || event.altKey || event.metaKey || !page.isEditing()) return;
    const cell = editable() ? caretCell() : null;
    if (cell) {
      event.preventDefault();
      event.stopPropagation();
      moveFrom(cell, event.shiftKey);
      return;
    }
    // The outliner takes Tab in an outline.
    if (page.outliner) return;
    event.preventDefault();
    if (!event.shiftKey) document.execCommand("insertText", false, "\t");
  }

  article.addEventListener("keydown", onKeyDown);
})();
