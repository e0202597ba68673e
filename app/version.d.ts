/** The version from package.json, put in by the build (vite.config.ts). */
declare const __AMBRIN_VERSION__: string;
