// Playing without a keyboard: the keys of the screen at hand as buttons, swipes that steer,
// a tap where any key will do, the phone's own keyboard for the name, and gamepads. All of
// it ends as the PC's keys typed through the host (src/hosts/web/web_input.cpp), so a game
// played by touch or pad records and replays as one played by keys. Which keys a screen
// takes, and what a pad's press does there, the program says (src/host/input): this page
// only shows them and reads the devices.
//
// The buttons and the field show on a touch screen and once a pad has been used; a
// keyboard player sees the page as before.
'use strict';

(function () {
  const screenBox = document.getElementById('screen');
  const hintsBox = document.getElementById('hints');
  const picker = document.getElementById('picker');
  const typing = document.getElementById('typing');

  // About a third of a finger's width: a tap that wobbles stays a tap.
  const SWIPE_PX = 20;
  // host::input::PadButton's numbers.
  const PAD = { up: 0, down: 1, left: 2, right: 3, a: 4, b: 5, start: 6 };
  // The standard mapping's buttons: the D-pad, A (bottom), B (right), Start.
  const STANDARD_BUTTONS = [[12, PAD.up], [13, PAD.down], [14, PAD.left], [15, PAD.right], [0, PAD.a], [1, PAD.b],
                            [9, PAD.start]];
  // The field always holds this one character, so that a phone's Backspace has something to
  // delete (an empty field sends no event for it).
  const KEEP = ' ';

  let touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  let padUsed = false;
  let shownKeys = '';
  let keys = null;  // the screen's keys as the program last gave them

  const running = () => !!(window.Module && Module.page && Module.page.running());

  // ---- typing ----

  function type(token) {
    if (!running()) return;
    const buffer = Module._web_key_name_buffer();
    if (Module.stringToUTF8(token, buffer, Module._web_key_name_capacity()) === 0) return;
    Module._web_type(buffer);
    Module.page.wake();
  }

  // One typed character, as the key-script text that types it in code page 437.
  const textToken = (character) => '"' + character.replace(/[\\"]/g, '\\$&') + '"';

  const pause = () => Module.page.pause(true);

  // Any press ends a pause and is not given to the game, as a key does.
  function resumed() {
    if (!Module.page.paused()) return false;
    Module.page.pause(false);
    return true;
  }

  // ---- the screen's keys ----

  function showKeys() {
    document.body.classList.toggle('touch', touchScreen || padUsed);
    if (!running()) return;
    const json = Module.UTF8ToString(Module._web_screen_keys());
    if (json === shownKeys) return;
    const before = keys;
    shownKeys = json;
    keys = JSON.parse(json);
    padUsed = padUsed || keys.padUsed;
    document.body.classList.toggle('touch', touchScreen || padUsed);
    document.body.dataset.screen = keys.screen;
    const lit = padUsed && keys.pad === 'highlight' ? keys.highlight : -1;
    hintsBox.replaceChildren(...keys.hints.map((hint, i) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      button.textContent = hint.label;
      if (hint.kind === 'key') button.dataset.key = hint.key;
      else button.dataset.action = hint.kind;
      if (i === lit) button.classList.add('lit');
      return button;
    }));
    picker.hidden = !(padUsed && keys.pad === 'picker');
    picker.textContent = keys.picker === ' ' ? 'space' : keys.picker;
    const naming = keys.screen === 'name';
    typing.hidden = !naming;
    if (naming && (!before || before.screen !== 'name') && touchScreen) typing.focus();
    if (!naming && document.activeElement === typing) typing.blur();
  }

  function pressHint(button) {
    if (!running() || resumed()) return;
    if (button.dataset.key !== undefined) type(button.dataset.key);
    else if (button.dataset.action === 'pause') pause();
    else if (button.dataset.action === 'text') typing.focus();
  }

  // A finger's tap presses when it lifts on the button it went down on, not at the click:
  // Chromium sends no click for a tap that comes while it still takes the last swipe's
  // gesture for its own. The click a tap does bring is then passed over; it may even land on
  // the next screen's button at the same place.
  const CLICK_AFTER_LIFT_MS = 500;
  let liftedAt = -Infinity;
  hintsBox.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'mouse') return;
    const button = event.target.closest('button');
    const under = document.elementFromPoint(event.clientX, event.clientY);
    if (!button || !under || under.closest('button') !== button) return;
    liftedAt = event.timeStamp;
    pressHint(button);
  });
  hintsBox.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    const byFinger = event.pointerType === 'touch' || event.pointerType === 'pen';
    if (!button || byFinger || event.timeStamp - liftedAt < CLICK_AFTER_LIFT_MS) return;
    pressHint(button);
  });
  // A button takes no focus from the game's keys.
  hintsBox.addEventListener('mousedown', (event) => event.preventDefault());

  // ---- swipes and taps ----

  let gesture = null;

  // The settings panel and the notice's buttons lie over the picture: a finger on them is
  // theirs, never a tap or a swipe for the game.
  const onControl = (event) => !!event.target.closest('#settings-panel, button, input, select, label, a');

  screenBox.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch' && !touchScreen) {
      touchScreen = true;
      showKeys();
    }
    gesture = onControl(event) ? null : { id: event.pointerId, x: event.clientX, y: event.clientY, swiped: false };
  });

  screenBox.addEventListener('pointermove', (event) => {
    if (!gesture || gesture.id !== event.pointerId || gesture.swiped) return;
    const dx = event.clientX - gesture.x;
    const dy = event.clientY - gesture.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_PX) return;
    gesture.swiped = true;
    showKeys();  // the screen may have changed since the last animation frame
    if (resumed() || !keys || (keys.screen !== 'play' && keys.screen !== 'scenes')) return;
    type(Math.abs(dx) >= Math.abs(dy) ? (dx < 0 ? '<left>' : '<right>') : (dy < 0 ? '<up>' : '<down>'));
  });

  screenBox.addEventListener('pointerup', (event) => {
    if (!gesture || gesture.id !== event.pointerId) return;
    const tapped = !gesture.swiped;
    gesture = null;
    if (!tapped || resumed()) return;
    showKeys();
    if (!keys) return;
    // Where any key will do, the one the screen's only hint types.
    if (keys.screen === 'title' || keys.screen === 'halloffame') type(keys.hints[0].key);
  });

  screenBox.addEventListener('pointercancel', () => {
    gesture = null;
  });

  for (const box of [screenBox, hintsBox]) box.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- the phone's keyboard, for the name ----

  typing.value = KEEP;
  typing.addEventListener('keydown', (event) => {
    const token = { Enter: '<enter>', Escape: '<esc>', Backspace: '<bksp>' }[event.key];
    if (!token) return;
    event.preventDefault();
    type(token);
  });
  typing.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      event.preventDefault();
      type('<enter>');
    }
  });
  // Text arrives here with no key events from a phone's keyboard: what is in the field beyond
  // the kept character is typed, a field shorter than it was a Backspace.
  typing.addEventListener('input', () => {
    const value = typing.value;
    if (value.length < KEEP.length) {
      type('<bksp>');
    } else {
      for (const character of value.slice(KEEP.length)) type(textToken(character));
    }
    typing.value = KEEP;
    typing.setSelectionRange(KEEP.length, KEEP.length);
  });

  // ---- gamepads ----

  // Polled from the start: a page that waits for a press before it asks sees no pad.
  const held = new Map();  // a pad's index -> what it held at the last poll

  function pollPads() {
    if (!navigator.getGamepads || !running()) return;
    for (const pad of navigator.getGamepads()) {
      if (!pad) continue;
      const before = held.get(pad.index) || new Set();
      const now = new Set();
      for (const [index, button] of STANDARD_BUTTONS) {
        if (pad.buttons[index] && pad.buttons[index].pressed) now.add(button);
      }
      if (pad.axes.length >= 2) {
        const direction = Module._web_stick(pad.axes[0], pad.axes[1]);
        if (direction >= 0) now.add(direction);
      }
      for (const button of now) if (!before.has(button)) press(button);
      held.set(pad.index, now);
    }
  }

  function press(button) {
    padUsed = true;
    if (resumed()) return;
    if (Module._web_pad(button)) pause();
    Module.page.wake();
    showKeys();
  }

  window.addEventListener('gamepaddisconnected', (event) => held.delete(event.gamepad.index));

  // A page sees a pad only by asking for it: when the browser says one came, at each key wait,
  // and at every animation frame while one is there (a loop of frames, or a timer, with no pad
  // would keep a waiting page busy).
  const anyPad = () => !!navigator.getGamepads && [...navigator.getGamepads()].some(Boolean);
  let polling = false;
  function frame() {
    if (!anyPad()) {
      polling = false;
      held.clear();
      return;
    }
    requestAnimationFrame(frame);
    pollPads();
  }
  function lookForPads() {
    if (polling || !anyPad()) return;
    polling = true;
    requestAnimationFrame(frame);
  }
  window.addEventListener('gamepadconnected', lookForPads);
  // The keys shown follow each picture the page shows, and a screen reached without a new
  // picture gets its own once the game waits there; both at the next animation frame, after
  // the event that led there is done with (a tap's lift and its click give the keys back to
  // the game, and the name field takes them after it).
  const showSoon = window.wyrmbitPage.onceAFrame(showKeys);
  window.wyrmbitPage.on('frame', showSoon);
  window.wyrmbitPage.on('idle', () => {
    showSoon();
    lookForPads();
  });
  window.addEventListener('resize', showKeys);
})();
