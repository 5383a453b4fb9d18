// The page around the game: it draws the board the program hands over, shows the menus and
// the game's dialogs, plays the sounds and the music, keeps the player's files in the
// browser's storage, and queues the keyboard's, the touch screen's and the controller's input
// for the program, which takes it at its own pace (web/WebMain.cpp). No rule of the game is here.
'use strict';

(function () {
  const EVENT_KEY = 1, EVENT_MENU = 2, EVENT_SWITCH = 3, EVENT_CONTROLS = 4,
    EVENT_KEYS_CHOSEN = 5, EVENT_PLAYER_FILES = 6, EVENT_LEVEL_SET = 7, EVENT_SKIP = 8;
  const MUSIC_START = 1, MUSIC_STOP = 2, MUSIC_PAUSE = 3, MUSIC_RESUME = 4;
  const STAGE_SPLASH = 1, STAGE_MAIN = 2, STAGE_OUTRO = 3;
  const BOARD_LEFT = 36, BOARD_TOP = 28;
  const MAKER = 'VelgaNorK';
  const ADVERTS = [
    'VelgaNorK Orva - высокоуровневый язык программирования для решения математических задач. ' +
      'Язык способен выполнять такие функции, которые на сегодняшний момент не доступны ни ' +
      'одному языку программирования высокого или низкого уровня. Загрузите VelgaNorK Orva ' +
      'бесплатно со страницы http://velganork.example/orva/ из глобальной сети.',
    'Были отображены скриншоты из VelgaNorK Orva++ (версия 4). В VelgaNorK Orva++ произведены ' +
      'улучшения выполнения команд языка из переменных, введена новая цветовая подсветка и ' +
      'оптимизированы команды языка. Теперь, программы, написанные на VelgaNorK Orva++, ' +
      'работают ещё быстрее и надёжнее!',
  ];
  // The menus' keys, as the desktop game has them.
  const SHORTCUTS = {
    'Ctrl+F9': 0, 'Ctrl+KeyN': 1, 'F3': 2, 'F2': 3, 'F9': 4, 'F5': 5, 'Ctrl+KeyQ': 6,
  };
  const ACTION_NAMES = ['Влево', 'Вправо', 'Вверх', 'Вниз', 'Копать'];
  const DEFAULT_KEYS = [37, 39, 38, 40, 32];

  const $ = (id) => document.getElementById(id);
  const picture = $('picture');
  const canvas = $('board');
  const context = canvas.getContext('2d');
  const image = context.createImageData(560, 400);
  const queue = [];
  const texts = [];
  let stage = 0;
  let dialogOpen = false;
  let dialogAnswer = '';
  let stored = true;
  let audio = null;
  const sounds = new Map();
  const soundsPlayed = [];
  window.grubbletonSoundsPlayed = soundsPlayed;
  // The music: one round and the start of the next, repeated from the head's end (music.json).
  const music = { buffer: null, source: null, startedAt: 0, offset: 0, wanted: false, paused: false,
    head: 0, round: 0 };
  let clipTimer = 0;
  let started = false;

  const soon = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => { const wakeUp = soon.shift(); if (wakeUp) wakeUp(); };
  // The program waiting for an event (or its time): woken by the next one.
  let waiting = null;
  function wakeProgram() {
    if (!waiting) return;
    const { timer, wakeUp } = waiting;
    waiting = null;
    clearTimeout(timer);
    wakeUp();
  }
  function push(kind, argument) {
    queue.push((kind << 16) | (argument & 0xffff));
    // Within the browser's own turn: the program is not woken in the middle of this one.
    setTimeout(wakeProgram, 0);
  }

  // --- the picture's scale: the largest whole factor that fits the window; on a screen
  // smaller than the picture (a phone), the picture shrunk to fit. A touch screen keeps room for
  // the controls: below the picture upright, on both sides of it lying down. ---
  function rescale() {
    const touch = !$('touch').hidden;
    const landscape = window.innerWidth >= window.innerHeight;
    document.body.classList.toggle('landscape', touch && landscape);
    const roomHeight = window.innerHeight - (touch && !landscape ? 220 : 0);
    const roomWidth = window.innerWidth - (touch && landscape ? 320 : 0);
    const fit = Math.min(roomWidth / 640, roomHeight / 480);
    const scale = fit >= 1 ? Math.floor(fit) : fit;
    document.documentElement.style.setProperty('--scale', String(scale));
  }
  window.addEventListener('resize', rescale);

  // --- sound: started by the first key, click or touch, as browsers ask ---
  // Two outputs: the music's, long-buffered since the tune is known ahead (the browser's audio
  // thread wakes a few times a second instead of every few milliseconds), and the effects',
  // quick, which sleeps a second after its last sound ends, so that a player standing still
  // costs the processor next to nothing.
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  let effects = null;
  let effectsPlaying = 0;
  let effectsSleep = null;
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    audio = new AudioContextClass({ latencyHint: 0.5 });
    effects = new AudioContextClass({ latencyHint: 'interactive' });
    effectsSleep = setTimeout(() => { if (effectsPlaying === 0) effects.suspend(); }, 1000);
    window.grubbletonAudio = audio;
    fetch('music.json').then((r) => r.json()).then((lengths) => {
      music.head = lengths.headSeconds;
      music.round = lengths.roundSeconds;
      return fetch('music.opus');
    }).then((r) => r.arrayBuffer()).then((bytes) => audio.decodeAudioData(bytes))
      .then((buffer) => { music.buffer = buffer; if (music.wanted && !music.paused) playMusic(); })
      .catch((e) => console.info('no music: ' + e));
  }
  function soundBuffer(name) {
    if (!sounds.has(name)) {
      sounds.set(name, fetch('media/' + name).then((r) => r.arrayBuffer())
        .then((bytes) => effects.decodeAudioData(bytes)));
    }
    return sounds.get(name);
  }
  // Where in the music's buffer the music is now.
  function musicPosition() {
    const played = audio.currentTime - music.startedAt;
    const end = music.head + music.round;
    return played < end ? played : music.head + ((played - music.head) % music.round);
  }
  function playMusic() {
    if (!audio || !music.buffer || music.source) return;
    const source = audio.createBufferSource();
    source.buffer = music.buffer;
    source.loop = true;
    source.loopStart = music.head;
    source.loopEnd = Math.min(music.buffer.duration, music.head + music.round);
    source.connect(audio.destination);
    source.start(0, music.offset);
    music.startedAt = audio.currentTime - music.offset;
    music.source = source;
  }
  function stopMusic(keepPlace) {
    if (!music.source) return;
    music.offset = keepPlace ? musicPosition() : 0;
    music.source.stop();
    music.source.disconnect();
    music.source = null;
  }
  window.grubbletonMusicPosition = () => (music.source ? musicPosition() : -1);

  // --- menus ---
  function closeMenus() {
    document.querySelectorAll('.menu.open').forEach((m) => m.classList.remove('open'));
  }
  document.querySelectorAll('.menu .title').forEach((title) => {
    title.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      const menu = title.parentElement;
      const open = menu.classList.contains('open');
      closeMenus();
      if (!open) menu.classList.add('open');
    });
    title.addEventListener('pointerenter', () => {
      if (document.querySelector('.menu.open')) { closeMenus(); title.parentElement.classList.add('open'); }
    });
  });
  document.querySelectorAll('.menu li').forEach((entry) => {
    entry.addEventListener('click', (event) => {
      event.stopPropagation();
      if (entry.classList.contains('disabled') || entry.classList.contains('separator')) return;
      closeMenus();
      command(entry);
    });
  });
  document.addEventListener('pointerdown', (event) => {
    startAudio();
    if (!event.target.closest('.menu')) closeMenus();
    if (stage === STAGE_SPLASH || stage === STAGE_OUTRO) push(EVENT_SKIP, 0);
  });
  function command(entry) {
    if (entry.dataset.item !== undefined) {
      const item = Number(entry.dataset.item);
      if (item === 7) toggleFullScreenGesture();
      push(EVENT_MENU, item);
      return;
    }
    switch (entry.dataset.command) {
      case 'sounds': push(EVENT_SWITCH, 1); break;
      case 'music': push(EVENT_SWITCH, 2); break;
      case 'controls': push(EVENT_CONTROLS, 0); break;
      case 'settings': openSettings(); break;
      case 'export': exportProgress(); break;
      case 'import': $('import-file').click(); break;
      case 'levelset': $('set-files').click(); break;
    }
  }
  function toggleFullScreenGesture() {
    // The browser allows full screen only within the player's click.
    if (!document.fullscreenElement) document.documentElement.requestFullscreen?.().catch(() => {});
    else document.exitFullscreen?.().catch(() => {});
  }

  // --- keys ---
  function keyName(event) {
    return (event.ctrlKey ? 'Ctrl+' : '') + event.code;
  }
  document.addEventListener('keydown', (event) => {
    startAudio();
    if (dialogOpen) {
      if (event.key === 'Enter' && document.activeElement !== $('settings-ok')) {
        event.preventDefault();
        closeMessage();
      }
      return;
    }
    if ($('settings').open) return;
    if (stage === STAGE_SPLASH || stage === STAGE_OUTRO) {
      event.preventDefault();
      push(EVENT_SKIP, 0);
      return;
    }
    const shortcut = SHORTCUTS[keyName(event)] ?? SHORTCUTS[event.code === 'F9' && event.ctrlKey ? 'Ctrl+F9' : ''];
    if (shortcut !== undefined) {
      event.preventDefault();
      const entry = document.querySelector('[data-item="' + shortcut + '"]');
      if (!entry.classList.contains('disabled')) push(EVENT_MENU, shortcut);
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.keyCode === 9 || (event.keyCode >= 32 && event.keyCode <= 40)) event.preventDefault();
    push(EVENT_KEY, event.keyCode);
  });

  // --- touch: arrows and dig beside the board, each press repeated while held, as a key
  // repeats: a tap is one press however long the finger takes to lift ---
  if (matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window) $('touch').hidden = false;
  document.querySelectorAll('#touch button').forEach((button) => {
    let repeat = 0;
    let held = 0;
    const release = () => {
      clearTimeout(held);
      clearInterval(repeat);
    };
    const press = (event) => {
      event.preventDefault();
      startAudio();
      push(EVENT_KEY, Number(button.dataset.key));
      release();
      held = setTimeout(() => {
        push(EVENT_KEY, Number(button.dataset.key));
        repeat = setInterval(() => push(EVENT_KEY, Number(button.dataset.key)), 200);
      }, 400);
    };
    button.addEventListener('touchstart', press, { passive: false });
    button.addEventListener('mousedown', press);
    ['touchend', 'touchcancel', 'mouseup', 'mouseleave'].forEach((e) => button.addEventListener(e, release));
  });

  // --- game controllers: the d-pad and the left stick walk and climb, A digs or confirms,
  // Start pauses, Back replays (the standard mapping, as SDL's game controllers) ---
  const padHeld = new Map();
  function pollPads() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const now = performance.now();
    for (const pad of pads) {
      if (!pad || pad.mapping !== 'standard') continue;
      const axisX = pad.axes[0] || 0, axisY = pad.axes[1] || 0;
      const wanted = new Map([
        [37, pad.buttons[14]?.pressed || axisX < -0.5], [39, pad.buttons[15]?.pressed || axisX > 0.5],
        [38, pad.buttons[12]?.pressed || axisY < -0.5], [40, pad.buttons[13]?.pressed || axisY > 0.5],
        [32, pad.buttons[0]?.pressed], ['pause', pad.buttons[9]?.pressed], ['replay', pad.buttons[8]?.pressed],
      ]);
      for (const [key, down] of wanted) {
        const since = padHeld.get(key);
        if (!down) { padHeld.delete(key); continue; }
        if (since !== undefined && now - since < 200) continue;
        padHeld.set(key, now);
        if (dialogOpen) { if (key === 32 && since === undefined) closeMessage(); continue; }
        if (key === 'pause') { if (since === undefined) push(EVENT_MENU, 5); continue; }
        if (key === 'replay') { if (since === undefined) push(EVENT_MENU, 4); continue; }
        push(EVENT_KEY, key);
      }
    }
    if (Array.from(pads).some((pad) => pad)) requestAnimationFrame(pollPads);
    else polling = false;
  }
  // Polled only while a controller is connected: an idle page without one wakes for nothing.
  let polling = false;
  window.addEventListener('gamepadconnected', () => {
    if (!polling) {
      polling = true;
      requestAnimationFrame(pollPads);
    }
  });

  // --- the game's message and input windows ---
  function openMessage(text, asking) {
    $('message-text').textContent = text.replace(/\r\n/g, '\n');
    const input = $('message-input');
    input.hidden = !asking;
    input.value = '';
    dialogOpen = true;
    $('message').showModal();
    (asking ? input : $('message-ok')).focus();
  }
  function closeMessage() {
    if (!dialogOpen) return;
    dialogAnswer = $('message-input').value;
    $('message').close();
    dialogOpen = false;
  }
  $('message-ok').addEventListener('click', closeMessage);
  $('message').addEventListener('cancel', (event) => event.preventDefault());

  // --- settings: the play keys ---
  let chosenKeys = DEFAULT_KEYS.slice();
  function readKeys() {
    try {
      const text = new TextDecoder().decode(FS.readFile('/player/Options.ini'));
      const names = { Left: 0, Right: 1, Up: 2, Down: 3, Dig: 4 };
      const keys = DEFAULT_KEYS.slice();
      for (const line of text.split(/\r?\n/)) {
        const [name, value] = line.split('=').map((s) => (s || '').trim());
        if (names[name] === undefined || !value) continue;
        const code = keyCodeOfName(value);
        if (code) keys[names[name]] = code;
      }
      return keys;
    } catch (e) {
      return DEFAULT_KEYS.slice();
    }
  }
  function keyCodeOfName(name) {
    const named = { Left: 37, Right: 39, Up: 38, Down: 40, Space: 32, Home: 36, End: 35, Insert: 45,
      Delete: 46, PageUp: 33, PageDown: 34 };
    if (named[name]) return named[name];
    if (/^[A-Z0-9]$/.test(name)) return name.charCodeAt(0);
    const f = /^F(\d+)$/.exec(name);
    return f ? 111 + Number(f[1]) : 0;
  }
  function keyLabel(code) {
    const named = { 37: 'Стрелка влево', 39: 'Стрелка вправо', 38: 'Стрелка вверх', 40: 'Стрелка вниз',
      32: 'Пробел', 36: 'Home', 35: 'End', 45: 'Insert', 46: 'Delete', 33: 'PageUp', 34: 'PageDown' };
    if (named[code]) return named[code];
    if (code >= 112 && code <= 135) return 'F' + (code - 111);
    return String.fromCharCode(code);
  }
  function openSettings() {
    chosenKeys = readKeys();
    const list = $('key-choices');
    list.textContent = '';
    let listening = -1;
    ACTION_NAMES.forEach((name, index) => {
      const label = document.createElement('span');
      label.textContent = name;
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = keyLabel(chosenKeys[index]);
      button.addEventListener('click', () => {
        listening = index;
        button.textContent = 'Нажмите клавишу...';
      });
      button.addEventListener('keydown', (event) => {
        if (listening !== index) return;
        event.preventDefault();
        event.stopPropagation();
        const code = event.keyCode;
        const allowed = code === 32 || (code >= 33 && code <= 40) || code === 45 || code === 46 ||
          (code >= 48 && code <= 57) || (code >= 65 && code <= 90) ||
          (code >= 112 && code <= 135 && ![113, 114, 116, 120].includes(code));
        if (event.key === 'Escape') { listening = -1; button.textContent = keyLabel(chosenKeys[index]); return; }
        if (!allowed || chosenKeys.some((c, i) => i !== index && c === code)) {
          $('key-note').textContent = 'Эту клавишу выбрать нельзя. Нажмите другую клавишу или Esc.';
          return;
        }
        chosenKeys[index] = code;
        listening = -1;
        $('key-note').textContent = '';
        button.textContent = keyLabel(code);
      });
      list.append(label, button);
    });
    $('keys-reset').onclick = () => { chosenKeys = DEFAULT_KEYS.slice(); openSettings(); };
    $('settings').showModal();
  }
  $('settings').addEventListener('close', () => {
    if ($('settings').returnValue === 'ok') {
      texts.push(chosenKeys.join(' '));
      push(EVENT_KEYS_CHOSEN, 0);
    }
  });

  // --- the player's files: saved progress to and from the disk, level sets from the disk ---
  function exportProgress() {
    let bytes;
    try {
      bytes = FS.readFile('/player/Saved.cfg');
    } catch (e) {
      openMessage('Сохранённого уровня пока нет: сохраните уровень (F2), затем сохраните его на диск.', false);
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'Saved.cfg';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  $('import-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    FS.writeFile('/player/Saved.cfg', new Uint8Array(await file.arrayBuffer()));
    push(EVENT_PLAYER_FILES, 0);
  });
  // A level set's files (Levels.ini, 1.grb, 2.grb, ...) put into a folder of the program's
  // own, which the program checks and plays.
  async function openLevelSet(files) {
    if (!files.length) return;
    // Under the set's own folder name, which the program's messages name.
    const name = (files[0].webkitRelativePath || '').split('/')[0] || 'Набор уровней';
    const folder = '/sets/' + Date.now() + '/' + name;
    FS.mkdirTree(folder);
    for (const file of files) {
      FS.writeFile(folder + '/' + file.name, new Uint8Array(await file.arrayBuffer()));
    }
    texts.push(folder);
    push(EVENT_LEVEL_SET, 0);
  }
  $('set-files').addEventListener('change', (event) => {
    const files = Array.from(event.target.files);
    event.target.value = '';
    openLevelSet(files);
  });
  // Or the set's files dropped on the page.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (stage === STAGE_MAIN) openLevelSet(Array.from(event.dataTransfer.files));
  });

  // --- the intro and the advertisements ---
  function showClip() {
    fetch('clip/clip.json').then((r) => r.json()).then((clip) => {
      let frame = 0;
      clearInterval(clipTimer);
      clipTimer = setInterval(() => {
        $('clip').src = 'clip/' + clip.frames[frame];
        frame = (frame + 1) % clip.frames.length;
      }, clip.frameMilliseconds);
    }).catch(() => {});
  }
  function showAdvert(index) {
    $('advert').hidden = false;
    $('advert-picture').src = 'media/Orva' + (index + 1) + '.jpg';
    $('advert-text').textContent = ADVERTS[index];
  }

  const page = {
    showBoard(heap, start, x, y, width, height) {
      const data = image.data;
      for (let row = y; row < y + height; ++row) {
        let at = start + row * 560 + x;
        let out = (row * 560 + x) * 4;
        for (let column = 0; column < width; ++column, ++at, out += 4) {
          const rgb = heap[at];
          data[out] = (rgb >> 16) & 255;
          data[out + 1] = (rgb >> 8) & 255;
          data[out + 2] = rgb & 255;
          data[out + 3] = 255;
        }
      }
      context.putImageData(image, BOARD_LEFT, BOARD_TOP, x, y, width, height);
    },
    showMessage(text) { openMessage(text, false); },
    askText(prompt) { openMessage(prompt, true); },
    dialogOpen() { return dialogOpen; },
    dialogAnswer() { return dialogAnswer; },
    playSound(name) {
      soundsPlayed.push(name);
      if (!effects) return;
      clearTimeout(effectsSleep);
      if (effects.state === 'suspended') effects.resume();
      soundBuffer(name).then((buffer) => {
        const source = effects.createBufferSource();
        source.buffer = buffer;
        source.connect(effects.destination);
        ++effectsPlaying;
        source.onended = () => {
          if (--effectsPlaying === 0) {
            clearTimeout(effectsSleep);
            effectsSleep = setTimeout(() => { if (effectsPlaying === 0) effects.suspend(); }, 1000);
          }
        };
        source.start();
      }).catch(() => {});
    },
    music(command) {
      if (command === MUSIC_START) { music.wanted = true; music.paused = false; playMusic(); }
      if (command === MUSIC_STOP) { music.wanted = false; stopMusic(false); }
      if (command === MUSIC_PAUSE) { music.paused = true; stopMusic(true); }
      if (command === MUSIC_RESUME) { music.paused = false; if (music.wanted) playMusic(); }
    },
    menuEnabled(item, enabled) {
      document.querySelector('[data-item="' + item + '"]')?.classList.toggle('disabled', !enabled);
    },
    menuChecked(name, checked) {
      document.querySelector('[data-command="' + name + '"]')?.classList.toggle('checked', checked);
    },
    status(text) {
      shownStatus = text;
      if (performance.now() >= noticeUntil) $('status').textContent = text;
    },
    intro(step, argument) {
      if (step === 1) {
        $('maker').textContent = MAKER.slice(0, argument + 1);
        // The splash's first frame, for the page's start-up figure.
        if (window.grubbletonFirstFrame === undefined) {
          requestAnimationFrame(() => { window.grubbletonFirstFrame = performance.now(); });
        }
      }
      if (step === 2) $('presents').hidden = false;
      if (step === 4) $('logo-frame').hidden = false;
      if (step === 5) showClip();
      if (step === 6) showAdvert(1);
      if (step === 7) { $('advert').hidden = true; picture.style.background = '#000'; document.title = 'Grubbleton'; }
    },
    fade(grey) {
      picture.style.background = 'rgb(' + grey + ',' + grey + ',' + grey + ')';
      if (grey >= 255 && !started) {
        started = true;
        $('menus').hidden = false;
        picture.classList.add('playing');
        canvas.style.visibility = 'visible';
      }
    },
    stage(which) {
      stage = which;
      if (which === STAGE_MAIN) {
        clearInterval(clipTimer);
        $('splash').hidden = true;
        canvas.style.visibility = 'hidden';
        picture.style.background = '#000';
        context.fillStyle = '#fff';
        context.fillRect(0, 0, 640, 480);
      }
      if (which === STAGE_OUTRO) {
        $('menus').hidden = true;
        canvas.style.visibility = 'hidden';
        showAdvert(0);
      }
    },
    nextEvent() { return queue.length ? queue.shift() : 0; },
    waitForEvent(milliseconds, wakeUp) {
      // A wait of no time goes through a message, which the browser does not hold back as it
      // holds back a timer set from a timer's own turn (at least 4 ms after a few of them).
      if (queue.length || milliseconds <= 0) {
        soon.push(wakeUp);
        channel.port2.postMessage(0);
        return;
      }
      waiting = { wakeUp, timer: setTimeout(() => { waiting = null; wakeUp(); }, milliseconds) };
    },
    // When each of the game's timers ticked (1 player, 2 hole, 3 enemy), the last few thousand,
    // and how many times each has ticked since the page opened.
    ticked(timer) {
      tickCounts[timer] = (tickCounts[timer] || 0) + 1;
      ticks.push([timer, performance.now()]);
      if (ticks.length > 4000) ticks.splice(0, 1000);
    },
    notice(text) {
      $('status').textContent = text;
      noticeUntil = performance.now() + 2000;
      setTimeout(() => { if (performance.now() >= noticeUntil) $('status').textContent = shownStatus; }, 2000);
    },
    eventText() { return texts.length ? texts.shift() : ''; },
    store() {
      stored = false;
      FS.syncfs(false, (error) => {
        if (error) console.warn('the browser did not keep the player\'s files: ' + error);
        stored = true;
      });
    },
    stored() { return stored; },
    fullScreen() {},
    // How each level ended, and the sounds played: for the player's own scripts and the tests.
    levelEnded(outcome) { outcomes.push(outcome); },
  };
  const outcomes = [];
  const ticks = [];
  const tickCounts = [];
  let shownStatus = '';
  let noticeUntil = 0;
  window.grubbletonTicks = ticks;
  window.grubbletonTickCounts = tickCounts;
  window.grubbletonOutcomes = outcomes;

  window.Module = {
    page,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.info(text),
    preRun: [() => {
      // The player's files live in the browser's storage and are read back before the start.
      FS.mkdir('/player');
      FS.mount(IDBFS, {}, '/player');
      addRunDependency('player-files');
      FS.syncfs(true, (error) => {
        if (error) console.info('no stored files: ' + error);
        removeRunDependency('player-files');
      });
    }],
  };
  rescale();
})();
