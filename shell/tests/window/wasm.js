// Whether the page can compile WebAssembly: the content policy allows no
// 'wasm-unsafe-eval', so the window offers none. The smallest module there
// is: the magic number and version 1.
const smallest = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
const attempt = async (compile) => {
  try {
    await compile();
    return 'compiled';
  } catch (error) {
    return error.name;
  }
};
return {
  global: typeof globalThis.WebAssembly,
  compile: await attempt(() => WebAssembly.compile(smallest)),
  module: await attempt(() => new WebAssembly.Module(smallest)),
};
