// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The playing field as structure for assistive technology, beside the
// canvas and outside the application, so that a screen reader browses it
// with its table and list keys: the twelve boards as tables (caption: the
// board's number and state; cells: number and painter), the players as a
// table (name, boards won, total), and the numbers called as a list. The
// program sends the field after every turn (velnField.show, from
// fieldpage.cpp); only texts that changed are touched. Until the first
// deal the boards say so. It comes in later.js, a moment after the first
// run's name pop-up; a field shown before (glue.js keeps the last) is
// shown as it comes.
(() => {
  'use strict';
  const hidden = 'position:absolute;top:0;left:0;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap';
  const main = document.querySelector('main') || document.body;

  // The page's one top heading, for those who move by headings.
  if (!document.querySelector('h1')) {
    const title = document.createElement('h1');
    title.textContent = 'Veln';
    title.style.cssText = hidden;
    main.prepend(title);
  }

  const element = (tag, parent, text) => {
    const node = parent.appendChild(document.createElement(tag));
    if (text !== undefined) node.textContent = text;
    return node;
  };
  const setText = (node, text) => {
    if (node.textContent !== text) node.textContent = text;
  };


  function build() {
    const section = document.createElement('section');
    section.id = 'playing-field';
    section.setAttribute('aria-label', 'The playing field');
    section.style.cssText = hidden;
    const after = document.getElementById('text');
    if (after) after.after(section);
    else main.append(section);

    element('h2', section, 'Boards');
    const boards = [];
    for (let b = 0; b < 12; b++) {
      const table = element('table', section);
      const caption = element('caption', table, `Board ${b + 1}, not dealt yet`);
      const body = element('tbody', table);
      const cells = [];
      for (let row = 0; row < 3; row++) {
        const tr = element('tr', body);
        for (let column = 0; column < 3; column++) cells.push(element('td', tr));
      }
      boards.push({caption, cells});
    }

    element('h2', section, 'Players');
    const players = element('table', section);
    element('caption', players, 'Boards won and totals');
    const head = element('tr', element('thead', players));
    for (const title of ['Player', 'Boards won', 'Total']) element('th', head, title).setAttribute('scope', 'col');
    const playerRows = element('tbody', players);

    element('h2', section, 'Numbers called');
    const calls = element('ol', section);
    calls.setAttribute('aria-label', 'Numbers called, in order');
    return {boards, playerRows, calls};
  }

  // Makes list hold exactly one child per text, reusing those there.
  function fill(list, texts, make) {
    while (list.childElementCount > texts.length) list.lastElementChild.remove();
    texts.forEach((text, i) => {
      const node = list.children[i] || make(list);
      text.forEach((part, j) => setText(node.children.length ? node.children[j] : node, part));
    });
  }

  const field = build();
  const waiting = globalThis.velnField?.waiting;
  globalThis.velnField = {
    show(state) {
      state.boards.forEach((board, b) => {
        setText(field.boards[b].caption, board.caption);
        board.rows.flat().forEach((text, k) => setText(field.boards[b].cells[k], text));
      });
      fill(field.playerRows, state.players, (body) => {
        const tr = element('tr', body);
        element('th', tr).setAttribute('scope', 'row');
        element('td', tr);
        element('td', tr);
        return tr;
      });
      fill(field.calls, state.calls.map((text) => [text]), (list) => element('li', list));
    },
  };
  if (waiting !== undefined) globalThis.velnField.show(waiting);
})();
