// The phone remote: reads the jukebox through status.qzs and library.qzs, acts through command
// URLs ("/?COMMAND=..."). The server decides what a guest may do; a locked control asks for the
// owner's password through the browser's own prompt (the server answers 401).
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const POLL_MS = 2000;
  const SVG = {
    add: '<svg viewBox="0 0 24 24"><path d="M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6z"/></svg>',
    done: '<svg viewBox="0 0 24 24"><path d="M9.5 16.2 5.3 12l-1.4 1.4 5.6 5.6L20.1 8.4 18.7 7z"/></svg>',
    up: '<svg viewBox="0 0 24 24"><path d="M12 7.5 5.5 14l1.4 1.4 5.1-5.1 5.1 5.1 1.4-1.4z"/></svg>',
    down: '<svg viewBox="0 0 24 24"><path d="M12 16.5 5.5 10l1.4-1.4 5.1 5.1 5.1-5.1 1.4 1.4z"/></svg>',
    remove: '<svg viewBox="0 0 24 24"><path d="m6.4 5 5.6 5.6L17.6 5 19 6.4 13.4 12l5.6 5.6-1.4 1.4-5.6-5.6L6.4 19 5 17.6l5.6-5.6L5 6.4z"/></svg>',
    play: 'M8 5.5v13l11-6.5z',
    pause: 'M6.5 5h4v14h-4zm7 0h4v14h-4z'
  };
  // What each command takes to go past a party-play lock (only the owner's override counts).
  const OVERRIDE = {
    TRACKNEXT: 'VALUE', VOLUMEINC: 'VALUE', VOLUMEDEC: 'VALUE', TRACKPOSFWD: 'VALUE', TRACKPOSBWD: 'VALUE',
    QUEUEDELETE: 'VALUE1', QUEUEMOVEUP: 'VALUE1', QUEUEMOVEDOWN: 'VALUE1'
  };

  let status = null;
  let statusAt = 0;
  let coverKey = null;
  let pollTimer = 0;
  let toastTimer = 0;
  let openEntry = null;  // the queue entry whose edits are open: file name and place

  // --- helpers ---

  function el(tag, cls, text) {
    const node = document.createElement(tag);
    if (cls) node.className = cls;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function time(seconds) {
    seconds = Math.max(0, Math.floor(seconds || 0));
    const m = Math.floor(seconds / 60);
    const s = seconds % 60;
    return m + ':' + (s < 10 ? '0' : '') + s;
  }

  function toast(text, bad) {
    const box = $('toast');
    box.textContent = text;
    box.classList.toggle('bad', !!bad);
    box.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { box.hidden = true; }, 2600);
  }

  function may(command) {
    return !status || !status.may || status.may[command] !== false;
  }

  function noCredits() {
    return status && status.creditMode && !status.owner && status.credits <= 0;
  }

  async function getJson(url) {
    const reply = await fetch(url, { cache: 'no-store', credentials: 'same-origin' });
    if (!reply.ok) throw new Error('HTTP ' + reply.status);
    return reply.json();
  }

  // Runs a command; true when the jukebox did it. A locked command carries the override, so the
  // server asks for the owner's password instead of refusing outright.
  async function command(name, params) {
    const query = new URLSearchParams({ COMMAND: name });
    Object.keys(params || {}).forEach((key) => query.set(key, params[key]));
    if (!may(name) && OVERRIDE[name]) query.set(OVERRIDE[name], '1');
    let reply;
    try {
      reply = await fetch('/?' + query.toString(), { cache: 'no-store', credentials: 'same-origin' });
    } catch (e) {
      toast('The jukebox cannot be reached', true);
      return false;
    }
    refreshSoon();
    if (reply.ok) return true;
    const reason = (await reply.text()).trim().split('\n')[0];
    if (reply.status === 401) toast('That needs the owner\'s password', true);
    else if (reply.status === 429) toast('Too many tries; wait a moment', true);
    else toast(reason || 'The jukebox refused (' + reply.status + ')', true);
    return false;
  }

  // --- now playing ---

  function renderNow() {
    const s = status;
    const track = s.track;
    $('now-title').textContent = track ? (track.Title || track.Filename.split('/').pop()) : 'Nothing playing';
    $('now-artist').textContent = track ? (track.Artist || '') : 'Queue a track to start the music';
    $('now-album').textContent = track && track.Album ? track.Album + (track.Year ? ' \u00b7 ' + track.Year : '') : '';
    $('time-len').textContent = time(track ? track.Duration : 0);

    const key = track ? track.Filename : '';
    if (key !== coverKey) {
      coverKey = key;
      const img = $('cover');
      if (key) {
        img.hidden = false;
        img.src = '/?COMMAND=COVERIMG&track=' + encodeURIComponent(key);
      } else {
        img.hidden = true;
        img.removeAttribute('src');
      }
      $('cover-none').hidden = !!key;
    }

    const playing = s.state === 'Playing';
    $('play-icon').setAttribute('d', playing ? SVG.pause : SVG.play);
    const play = $('play');
    play.dataset.cmd = playing ? 'TRACKPAUSE' : 'TRACKPLAY';
    play.setAttribute('aria-label', playing ? 'Pause' : 'Play');
    document.querySelectorAll('[data-cmd]').forEach((button) => {
      button.classList.toggle('locked', !may(button.dataset.cmd));
    });
    $('vol-bar').style.width = Math.round((s.volume / 255) * 100) + '%';

    const upNext = $('up-next');
    upNext.replaceChildren();
    s.queue.slice(0, 3).forEach((t, i) => upNext.append(trackRow(t, { number: i + 1 })));
    if (!s.queue.length) upNext.append(el('li', 'empty', 'Nothing queued'));
    tick();
  }

  function tick() {
    if (!status || !status.track) {
      $('progress-bar').style.width = '0';
      $('time-pos').textContent = '0:00';
      return;
    }
    let ms = status.position;
    if (status.state === 'Playing') ms += Date.now() - statusAt;
    const length = (status.track.Duration || 0) * 1000;
    if (length > 0) ms = Math.min(ms, length);
    $('time-pos').textContent = time(ms / 1000);
    $('progress-bar').style.width = length > 0 ? (100 * ms / length).toFixed(2) + '%' : '0';
  }

  function renderBadges() {
    $('party').hidden = !status.partyPlay;
    const credits = $('credits');
    credits.hidden = !status.creditMode;
    credits.textContent = status.credits > 0 ? status.credits + (status.credits === 1 ? ' credit' : ' credits') : 'No credits';
    credits.classList.toggle('none', status.credits <= 0);
    document.querySelectorAll('.act.add').forEach((b) => b.classList.toggle('nocredit', noCredits()));
  }

  // --- rows ---

  // A track row: its text, and either a queue button or the queue edits.
  function trackRow(track, opts) {
    const row = el('li', 'row');
    if (opts.number) row.append(el('span', 'row-num', String(opts.number)));
    const main = el('div', 'row-main');
    main.append(el('span', 'row-title', track.Title || track.Filename.split('/').pop()));
    const sub = [track.Artist, opts.showAlbum ? track.Album : '', time(track.Duration)].filter(Boolean).join(' \u00b7 ');
    main.append(el('span', 'row-sub', sub));
    row.append(main);
    if (opts.add) row.append(addButton(track));
    if (opts.edits) {
      // A tap on the entry opens its edits below it, so the title keeps the row's width.
      const index = opts.number - 1;
      const edits = el('div', 'row-edits');
      edits.hidden = openEntry !== track.Filename + '#' + index;
      edits.append(editButton('QUEUEMOVEUP', index, SVG.up, 'Up'),
                   editButton('QUEUEMOVEDOWN', index, SVG.down, 'Down'),
                   editButton('QUEUEDELETE', index, SVG.remove, 'Remove'));
      main.setAttribute('role', 'button');
      main.setAttribute('aria-expanded', String(!edits.hidden));
      main.addEventListener('click', () => {
        openEntry = edits.hidden ? track.Filename + '#' + index : null;
        renderQueue();
      });
      row.append(el('span', 'row-chev', edits.hidden ? '\u22ef' : '\u2212'), edits);
    }
    return row;
  }

  function addButton(track) {
    const button = el('button', 'act add');
    button.innerHTML = SVG.add;
    button.setAttribute('aria-label', 'Queue ' + (track.Title || ''));
    button.classList.toggle('nocredit', noCredits());
    button.addEventListener('click', async () => {
      if (noCredits()) {
        toast('No credits', true);
        return;
      }
      if (await command('QUEUEFILE', { VALUE: track.Filename })) {
        button.classList.add('done');
        button.innerHTML = SVG.done;
        toast('Queued: ' + (track.Title || track.Filename.split('/').pop()));
        setTimeout(() => {
          button.classList.remove('done');
          button.innerHTML = SVG.add;
        }, 1600);
      }
    });
    return button;
  }

  function editButton(name, index, icon, label) {
    const button = el('button', 'edit');
    button.innerHTML = icon;
    button.append(el('span', '', label));
    button.classList.toggle('locked', !may(name));
    button.addEventListener('click', () => command(name, { VALUE: String(index) }));
    return button;
  }

  function listRow(text, sub, onOpen) {
    const row = el('li', 'row');
    const main = el('button', 'row-main');
    main.append(el('span', 'row-title', text || 'Unknown'));
    if (sub) main.append(el('span', 'row-sub', sub));
    main.addEventListener('click', onOpen);
    row.append(main, el('span', 'row-chev', '\u203a'));
    return row;
  }

  // --- queue ---

  function renderQueue() {
    const list = $('queue');
    list.replaceChildren();
    status.queue.forEach((t, i) => list.append(trackRow(t, { number: i + 1, edits: true })));
    $('queue-empty').hidden = status.queue.length > 0;
    $('queue-count').textContent = status.queueCount > status.queue.length
      ? '(first ' + status.queue.length + ' of ' + status.queueCount + ')'
      : status.queueCount ? '(' + status.queueCount + ')' : '';
  }

  // --- browse: artists, then albums, then tracks ---

  const browse = { artist: null, album: null };

  async function renderBrowse() {
    const list = $('browse');
    const head = $('browse-head');
    $('back').hidden = browse.artist === null;
    let items;
    try {
      if (browse.artist === null) {
        head.textContent = 'Artists';
        items = await getJson('library.qzs?list=artists');
        list.replaceChildren(...items.map((a) => listRow(a, '', () => { browse.artist = a; renderBrowse(); })));
      } else if (browse.album === null) {
        head.textContent = browse.artist || 'Unknown artist';
        items = await getJson('library.qzs?' + new URLSearchParams({ list: 'albums', artist: browse.artist }));
        list.replaceChildren(...items.map((a) => listRow(a || 'Unknown album', '', () => { browse.album = a; renderBrowse(); })));
      } else {
        head.textContent = browse.album || 'Unknown album';
        items = await getJson('library.qzs?' + new URLSearchParams({ list: 'tracks', artist: browse.artist, album: browse.album }));
        list.replaceChildren(...items.map((t) => trackRow(t, { add: true })));
      }
      if (!items.length) list.replaceChildren(el('li', 'empty', 'Nothing here yet.'));
    } catch (e) {
      list.replaceChildren(el('li', 'empty', 'The library could not be read.'));
    }
    window.scrollTo(0, 0);
  }

  $('back').addEventListener('click', () => {
    if (browse.album !== null) browse.album = null;
    else browse.artist = null;
    renderBrowse();
  });

  // --- search ---

  let searchTimer = 0;
  let searchText = '';
  let searchOffset = 0;

  async function runSearch(more) {
    const list = $('results');
    if (!more) {
      searchOffset = 0;
      list.replaceChildren();
    }
    const text = searchText;
    let found;
    try {
      found = await getJson('library.qzs?' + new URLSearchParams({ list: 'search', q: text, offset: String(searchOffset) }));
    } catch (e) {
      toast('The search failed', true);
      return;
    }
    if (text !== searchText) return;  // a newer search is under way
    found.forEach((t) => list.append(trackRow(t, { add: true, showAlbum: true })));
    searchOffset += found.length;
    $('results-empty').hidden = searchOffset > 0 || !text;
    $('more').hidden = found.length < 50;
  }

  $('search-box').addEventListener('input', (e) => {
    searchText = e.target.value.trim();
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => runSearch(false), 300);
  });
  $('search-form').addEventListener('submit', (e) => {
    e.preventDefault();
    clearTimeout(searchTimer);
    $('search-box').blur();
    runSearch(false);
  });
  $('more').addEventListener('click', () => runSearch(true));

  // --- views and polling ---

  let view = 'now';

  function show(name) {
    if (!['now', 'queue', 'browse', 'search'].includes(name)) name = 'now';
    view = name;
    if (location.hash !== '#' + name) history.replaceState(null, '', '#' + name);
    document.querySelectorAll('.tab').forEach((t) => t.classList.toggle('active', t.dataset.view === name));
    ['now', 'queue', 'browse', 'search'].forEach((v) => { $('view-' + v).hidden = v !== name; });
    if (name === 'browse' && !$('browse').children.length) renderBrowse();
    if (name === 'queue' && status) renderQueue();
    if (name === 'search' && status) $('search-box').focus();
  }

  document.querySelectorAll('.tab').forEach((tab) => tab.addEventListener('click', () => show(tab.dataset.view)));
  document.querySelectorAll('.tbtn, .vbtn').forEach((button) => {
    button.addEventListener('click', () => command(button.dataset.cmd));
  });

  $('cover').addEventListener('error', () => {
    $('cover').hidden = true;
    $('cover-none').hidden = false;
  });
  $('cover').addEventListener('load', () => {
    const ok = $('cover').naturalWidth > 0;
    $('cover').hidden = !ok;
    $('cover-none').hidden = ok;
  });

  async function refresh() {
    clearTimeout(pollTimer);
    try {
      status = await getJson('status.qzs');
      statusAt = Date.now();
      renderBadges();
      renderNow();
      if (view === 'queue') renderQueue();
    } catch (e) {
      $('now-artist').textContent = 'Waiting for the jukebox\u2026';
    }
    if (!document.hidden) pollTimer = setTimeout(refresh, POLL_MS);
  }

  function refreshSoon() {
    clearTimeout(pollTimer);
    pollTimer = setTimeout(refresh, 150);
  }

  document.addEventListener('visibilitychange', () => { if (!document.hidden) refresh(); });
  setInterval(tick, 500);
  show(location.hash.slice(1));
  refresh();
})();
