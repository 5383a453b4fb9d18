// What the page does for the program: each function hands over to the page's own object
// (Module.page, web/page/grubbleton.js), which draws, plays, asks and queues the player's input.
function grbPageString(text) {
  var length = lengthBytesUTF8(text) + 1;
  var pointer = _malloc(length);
  stringToUTF8(text, pointer, length);
  return pointer;
}

mergeInto(LibraryManager.library, {
  $grbPageString: grbPageString,
  grb_page_show_board: function (pixels, x, y, width, height) {
    Module.page.showBoard(HEAPU32, pixels >> 2, x, y, width, height);
  },
  grb_page_show_message: function (text) {
    Module.page.showMessage(UTF8ToString(text));
  },
  grb_page_ask_text: function (prompt) {
    Module.page.askText(UTF8ToString(prompt));
  },
  grb_page_dialog_open: function () {
    return Module.page.dialogOpen() ? 1 : 0;
  },
  grb_page_dialog_answer__deps: ['$grbPageString', 'malloc'],
  grb_page_dialog_answer: function () {
    return grbPageString(Module.page.dialogAnswer());
  },
  grb_page_play_sound: function (name) {
    Module.page.playSound(UTF8ToString(name));
  },
  grb_page_music: function (command) {
    Module.page.music(command);
  },
  grb_page_menu_enabled: function (item, enabled) {
    Module.page.menuEnabled(item, enabled !== 0);
  },
  grb_page_menu_checked: function (name, checked) {
    Module.page.menuChecked(UTF8ToString(name), checked !== 0);
  },
  grb_page_status: function (text) {
    Module.page.status(UTF8ToString(text));
  },
  grb_page_intro: function (step, argument) {
    Module.page.intro(step, argument);
  },
  grb_page_fade: function (grey) {
    Module.page.fade(grey);
  },
  grb_page_stage: function (stage) {
    Module.page.stage(stage);
  },
  grb_page_next_event: function () {
    return Module.page.nextEvent();
  },
  grb_page_event_text__deps: ['$grbPageString', 'malloc'],
  grb_page_event_text: function () {
    return grbPageString(Module.page.eventText());
  },
  grb_page_seconds_since_midnight: function () {
    var now = new Date();
    var midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
    return (now - midnight) / 1000;
  },
  grb_page_store: function () {
    Module.page.store();
  },
  grb_page_stored: function () {
    return Module.page.stored() ? 1 : 0;
  },
  grb_page_level_ended: function (outcome) {
    Module.page.levelEnded(UTF8ToString(outcome));
  },
  // Sleeps until the page has an event for the program or the time is up, whichever is first.
  grb_page_wait__deps: ['$Asyncify'],
  grb_page_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitForEvent(milliseconds, wakeUp);
    });
  },
  grb_page_ticked: function (timer) {
    Module.page.ticked(timer);
  },
  grb_page_notice: function (text) {
    Module.page.notice(UTF8ToString(text));
  },
  grb_page_full_screen: function (on) {
    Module.page.fullScreen(on !== 0);
  },
});
