// The Edit mode's questions to the file's module instance: a forum's
// editable fields, and the record its edited values make, both answered by
// the import's own code (page_edit.cpp), which holds every value rule.

const editEncoder = new TextEncoder();

Object.assign(OPS, {
  // The texts, flags and modes of `bytes` (a record's 640 bytes), as the
  // exporter writes them in code page `codePage`.
  [CALL.editFields]({bytes, codePage}) {
    const queries = state.queries;
    return queries.withBytes(bytes, (at) => {
      queries.m._vintrell_page_edit_fields(at, codePage);
      return JSON.parse(utf8.decode(queries.answer()));
    });
  },

  // The record `base` (640 bytes) becomes with `values` ({name: value}, a
  // text or a mode's Text as a string, a flag as true or false) in code
  // page `codePage`: { bytes }, or { problems: [{name, message}] }.
  [CALL.editRecord]({base, codePage, values}) {
    const queries = state.queries;
    const parts = [];
    for (const [name, value] of Object.entries(values)) {
      const flag = typeof value === 'boolean';
      parts.push(
          editEncoder.encode(`${flag ? 'f' : 't'}${name}\0${flag ? String(value) : value}\0`));
    }
    const edits = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    parts.reduce((at, part) => (edits.set(part, at), at + part.length), 0);
    return queries.withBytes(base, (baseAt) => queries.withBytes(edits, (editsAt) => {
      const refused = queries.m._vintrell_page_edit_record(baseAt, codePage, editsAt, edits.length);
      const answer = queries.answer();
      return refused ? {problems: JSON.parse(utf8.decode(answer))} : {bytes: answer};
    }));
  },
});
