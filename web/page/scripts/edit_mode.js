// The chosen forum's Edit mode: its texts, flags and modes in a form, each
// change made into the record by the import's own code in the file's
// worker, which says what it refuses; "Save as FORUMS.DB" hands over the
// opened file with the edited records in place of its own. The file on disk
// is never written: the save is a new file the user picks or downloads.

const EDITED_NAME = 'FORUMS.DB';

class EditMode {
  // `context()` gives { worker, file, codePage } as the page stands.
  constructor(container, context) {
    this.context = context;
    this.file = null;
    // Record index -> { values: {name: value} changed from the file's,
    // codePage, bytes (the record they make) or null, problems }.
    this.edits = new Map();
    this.index = -1;
    this.base = null;   // the shown record's bytes in the file
    this.shown = null;  // its fields as the form was drawn from them
    this.ticket = 0;

    this.toggle = document.createElement('button');
    this.toggle.type = 'button';
    this.toggle.id = 'edit-toggle';
    this.toggle.textContent = 'Edit';
    this.toggle.setAttribute('aria-expanded', 'false');
    this.toggle.setAttribute('aria-controls', 'edit-form');
    this.saveButton = document.createElement('button');
    this.saveButton.type = 'button';
    this.saveButton.id = 'edit-save';
    this.saveButton.textContent = 'Save as FORUMS.DB';
    this.status = document.createElement('p');
    this.status.id = 'edit-status';
    this.status.className = 'help';
    this.status.setAttribute('role', 'status');
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    buttons.append(this.toggle, this.saveButton);
    this.form = document.createElement('form');
    this.form.id = 'edit-form';
    this.form.className = 'edit-form';
    this.form.hidden = true;
    this.form.setAttribute('aria-label', 'Edit the forum');
    container.append(buttons, this.status, this.form);

    this.toggle.addEventListener('click', () => this.setEditing(this.form.hidden));
    this.saveButton.addEventListener(
        'click',
        () => this.save().catch((error) => this.say(`Not saved: ${error?.message ?? error}`)));
    this.form.addEventListener('submit', (event) => event.preventDefault());
    this.form.addEventListener('input', (event) => this.changed(event.target));
    this.form.addEventListener('change', (event) => this.changed(event.target));
    this.updateSave();
  }

  // Said once: the same words again would be announced again.
  say(text) {
    if (this.status.textContent !== text) this.status.textContent = text;
  }

  // Record `index` is shown, its `bytes` as the file has them.
  async show(index, bytes) {
    const {file} = this.context();
    if (file !== this.file) {
      this.file = file;
      this.edits.clear();
      this.say('');
    }
    this.index = index;
    this.base = bytes;
    this.updateSave();
    if (!this.form.hidden) await this.draw();
  }

  async setEditing(on) {
    this.form.hidden = !on;
    this.toggle.setAttribute('aria-expanded', String(on));
    this.toggle.textContent = on ? 'Stop editing' : 'Edit';
    if (!on) {
      this.form.replaceChildren();
      return;
    }
    await this.draw();
    this.form.querySelector('input, select')?.focus();
  }

  // The form for the shown record: the file's values, with this session's
  // edits over them.
  async draw() {
    const ticket = ++this.ticket;
    document.body.dataset.edit = 'pending';
    const {worker, codePage} = this.context();
    const fields = await worker.call(CALL.editFields, {bytes: this.base, codePage});
    if (ticket !== this.ticket) return;
    this.shown = {index: this.index, codePage, fields};
    const edit = this.edits.get(this.index);
    const legend = document.createElement('h3');
    legend.id = 'edit-title';
    legend.textContent = `Edit forum ${this.index + 1}`;
    const rows = fields.map((field) => this.fieldRow(field, edit?.values[field.name]));
    this.form.setAttribute('aria-labelledby', 'edit-title');
    this.form.removeAttribute('aria-label');
    this.form.replaceChildren(legend, ...rows);
    if (edit && edit.codePage !== codePage)
      await this.remake(this.index);
    else if (edit)
      this.showProblems(edit.problems);
    if (ticket === this.ticket) document.body.dataset.edit = 'shown';
  }

  fieldRow(field, edited) {
    const id = `edit-${field.name}`;
    const row = document.createElement('div');
    row.className = `edit-field edit-${field.kind}`;
    const label = document.createElement('label');
    label.htmlFor = id;
    label.textContent = field.label;
    let input;
    if (field.kind === 'flag') {
      input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = edited ?? field.value;
    } else if (field.kind === 'mode') {
      input = document.createElement('select');
      // A code the table has no name for shows as the exporter names it.
      const names = field.names.includes(field.value) ? field.names : [field.value, ...field.names];
      for (const name of names) input.append(new Option(name, name));
      input.value = edited ?? field.value;
    } else {
      input = document.createElement('input');
      input.type = 'text';
      input.spellcheck = false;
      input.autocomplete = 'off';
      input.value = edited ?? field.value;
    }
    input.id = id;
    input.dataset.field = field.name;
    const problem = document.createElement('p');
    problem.id = `${id}-problem`;
    problem.className = 'edit-problem';
    input.setAttribute('aria-describedby', problem.id);
    if (field.kind === 'flag')
      row.append(input, label, problem);
    else
      row.append(label, input, problem);
    return row;
  }

  // A value of the form changed: what differs from the file is made into
  // the record.
  changed(input) {
    const name = input.dataset?.field;
    if (!name || !this.shown || this.shown.index !== this.index) return;
    const field = this.shown.fields.find((f) => f.name === name);
    const value = field.kind === 'flag' ? input.checked : input.value;
    const edit = this.edits.get(this.index) ??
        {values: {}, codePage: this.shown.codePage, bytes: null, problems: [], base: this.base};
    if (value === field.value)
      delete edit.values[name];
    else
      edit.values[name] = value;
    this.edits.set(this.index, edit);
    this.remake(this.index).catch((error) => this.say(`Not edited: ${error?.message ?? error}`));
  }

  // Makes the edited record `index` anew in the chosen code page.
  async remake(index) {
    const edit = this.edits.get(index);
    const {worker, codePage} = this.context();
    if (Object.keys(edit.values).length === 0) {
      this.edits.delete(index);
      if (index === this.index) this.showProblems([]);
      this.updateSave();
      document.body.dataset.edit = 'shown';
      return;
    }
    const ticket = edit.ticket = (edit.ticket ?? 0) + 1;
    document.body.dataset.edit = 'pending';
    const made =
        await worker.call(CALL.editRecord, {base: edit.base, codePage, values: {...edit.values}});
    if (this.edits.get(index) !== edit || edit.ticket !== ticket) return;
    edit.codePage = codePage;
    edit.bytes = made.bytes ?? null;
    edit.problems = made.problems ?? [];
    if (index === this.index) this.showProblems(edit.problems);
    this.updateSave();
    document.body.dataset.edit = 'shown';
  }

  // Each refused value's message beside its field; the others are cleared.
  showProblems(problems) {
    for (const input of this.form.querySelectorAll('[data-field]')) {
      const said = problems.filter((p) => p.name === input.dataset.field).map((p) => p.message);
      sayInputProblem(
          input, document.getElementById(input.getAttribute('aria-describedby')), said.join(' '));
    }
  }

  updateSave() {
    const refused =
        [...this.edits].filter(([, edit]) => edit.problems.length > 0).map(([i]) => i + 1);
    this.saveButton.disabled = this.edits.size === 0 || refused.length > 0;
    if (refused.length > 0) {
      this.say(`Forum ${refused.join(', ')} has values the import refuses; correct them to save.`);
    } else if (this.edits.size > 0) {
      this.say(`${plural(this.edits.size, 'forum')} edited; the file itself is not changed.`);
    } else if (this.status.textContent !== '') {
      this.say('No forum edited.');
    }
  }

  // The opened file with every edited record in place of its own.
  editedFile() {
    const parts = [];
    let at = 0;
    for (const index of [...this.edits.keys()].sort((a, b) => a - b)) {
      parts.push(this.file.slice(at, index * RECORD_SIZE), this.edits.get(index).bytes);
      at = (index + 1) * RECORD_SIZE;
    }
    parts.push(this.file.slice(at));
    return new Blob(parts, {type: 'application/octet-stream'});
  }

  async save() {
    // The file picker needs the click's user activation, so it comes first.
    const target = await pickSaveFile(EDITED_NAME);
    if (target === DECLINED) {
      this.say('Not saved: no file was chosen.');
      return;
    }
    const {codePage} = this.context();
    for (const [index, edit] of this.edits)
      if (edit.codePage !== codePage) await this.remake(index);
    if (this.saveButton.disabled) return;
    const blob = this.editedFile();
    if (target) {
      const writable = await target.createWritable();
      await writable.write(blob);
      await writable.close();
      this.say(`Saved ${target.name} (${countText(blob.size)} bytes, ${
          plural(this.edits.size, 'forum')} edited).`);
    } else {
      downloadBlob(blob, EDITED_NAME, blob.type);
      this.say(`Download started: ${EDITED_NAME} (${countText(blob.size)} bytes, ${
          plural(this.edits.size, 'forum')} edited).`);
    }
  }
}
