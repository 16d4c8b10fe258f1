// What helps a person new to the page or to the file: the example file to
// try, the open file's name by the open button, and a sentence for each
// kind of finding the health check makes.

// The example file the page carries, as the file chooser would give it.
function exampleFile() {
  const bytes = Uint8Array.from(atob(VINTRELL_EXAMPLE_BASE64), (c) => c.charCodeAt(0));
  return new File([bytes], 'forums.db');
}

// Beside the open button: the file open, or the hint to drop one. The file
// input names it too (aria-describedby).
function showOpenFileName(line, name) {
  line.textContent = name ? `${name} is open; open or drop another` : 'or drop it here';
}

// What each kind of finding means, as the check finds it.
const FINDING_KIND_EXPLANATIONS = {
  'length-past-room':
      'A text\'s length byte claims more characters than its room holds, so the text reads on into the bytes after it.',
  'flag-value': 'A flag byte holds a value other than 0 (No) or 1 (Yes).',
  'unknown-code': 'A byte that holds one of a few codes holds one outside its table.',
  'bytes-past-length': 'Bytes other than 0 stand behind a text, inside its room.',
  'unread-bytes': 'Bytes other than 0 stand where no field is read.',
  'control-byte': 'A text holds control bytes (below 0x20, or 0x7F), which show as glyphs.',
  'empty-forum-name': 'The forum has no name.',
  'empty-go-word': 'The forum has no GO word, so no forum list selects it.',
  'shared-go-word': 'An earlier forum has the same GO word (capitals or not).',
  'blank-in-go-word': 'The GO word holds a blank, where a forum list ends: no list can select it.',
  'left-over-bytes': 'The file ends with bytes that make no whole record.',
  'no-records': 'The file holds not one whole record.',
};

function findingKindExplanation(kind) {
  return FINDING_KIND_EXPLANATIONS[kind] ?? '';
}
