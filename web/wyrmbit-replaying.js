// While a recording plays on the page, it types and the player's keys are not used: the page
// says so over the picture, as the window does, until the recording's last key is in and the
// keyboard takes over.
'use strict';

(function () {
  const words = document.createElement('div');
  words.id = 'replaying';
  words.hidden = true;
  words.textContent = 'Replay: your keys are not used';
  document.getElementById('screen').append(words);

  function replaying() {
    try {
      return !!(window.Module && Module._web_replaying && Module._web_replaying() === 1);
    } catch (error) {
      return false;  // the program is not running yet
    }
  }

  setInterval(() => {
    const now = replaying();
    if (words.hidden === now) words.hidden = !now;
  }, 200);
})();
