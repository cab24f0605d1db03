// The sounds the gauges play through the sound library, played by the
// browser from the module's own wave resources. Every sound is logged in
// played (the page's record of what it played).
export class Sounds {
  constructor() {
    this.context = null;
    this.buffers = new Map();  // "gauge/id" -> Promise<AudioBuffer>
    this.played = [];
  }

  // Browsers let audio start only after a gesture: the first press opens it.
  unlock() {
    if (!this.context) this.context = new AudioContext();
    if (this.context.state === 'suspended') this.context.resume();
  }

  buffer(gauge, id) {
    const key = `${gauge}/${id}`;
    if (!this.buffers.has(key)) {
      const url = `api/sound.wav?gauge=${encodeURIComponent(gauge)}&id=${id}`;
      this.buffers.set(key, fetch(url)
        .then((r) => { if (!r.ok) throw new Error(`${r.status} ${url}`); return r.arrayBuffer(); })
        .then((bytes) => this.context.decodeAudioData(bytes)));
    }
    return this.buffers.get(key);
  }

  async play({ gauge, id, frame }) {
    const entry = { gauge, id, frame, at: performance.now(), played: false };
    this.played.push(entry);
    if (this.played.length > 200) this.played.shift();
    try {
      this.unlock();
      const buffer = await this.buffer(gauge, id);
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.context.destination);
      source.start();
      entry.played = true;
      entry.duration = buffer.duration;
    } catch (err) {
      entry.error = String(err);
    }
  }
}
