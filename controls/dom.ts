// Small page helpers shared by the controls. Style values only ever go
// through element.style: the content policy refuses style attributes.

/** Svelte action: keeps one custom property on the element's own style. */
export function customProperty(
  element: HTMLElement,
  [name, value]: readonly [string, string],
): { update: (next: readonly [string, string]) => void; destroy: () => void } {
  let current = name;
  element.style.setProperty(name, value);
  return {
    update([nextName, nextValue]) {
      if (nextName !== current) element.style.removeProperty(current);
      current = nextName;
      element.style.setProperty(nextName, nextValue);
    },
    destroy() {
      element.style.removeProperty(current);
    },
  };
}

/** The box's text as the page renders it; a lone line break is nothing. */
export function readBoxText(box: HTMLElement): string {
  const text = box.innerText;
  return text === '\n' ? '' : text;
}

export function placeCaretAtEnd(element: HTMLElement): void {
  const selection = element.ownerDocument.getSelection();
  if (!selection) return;
  const range = element.ownerDocument.createRange();
  range.selectNodeContents(element);
  range.collapse(false);
  selection.removeAllRanges();
  selection.addRange(range);
}

/**
 * Inserts plain text at the caret, through the editing command when there is
 * one so that undo still works; otherwise replaces the selection inside the
 * box, or appends at the end when the selection is elsewhere.
 */
export function insertPlainText(box: HTMLElement, text: string): void {
  if (text === '') return;
  const page = box.ownerDocument;
  let done = false;
  try {
    done = typeof page.execCommand === 'function' && page.execCommand('insertText', false, text);
  } catch {
    done = false;
  }
  if (done) return;

  const selection = page.getSelection();
  const node = page.createTextNode(text);
  if (selection && selection.rangeCount > 0 && box.contains(selection.getRangeAt(0).commonAncestorContainer)) {
    const range = selection.getRangeAt(0);
    range.deleteContents();
    range.insertNode(node);
    range.setStartAfter(node);
    range.collapse(true);
    selection.removeAllRanges();
    selection.addRange(range);
  } else {
    box.append(node);
    placeCaretAtEnd(box);
  }
}
