// The core's WebAssembly module as a script sees it: UTF-16 text in and out
// of its memory, one press of Add as data in and out, its texts by name and
// the category list's rows. Shared by lumora.html and the WordPress plugin's
// panel; `instance` is set once the module is made (it imports nothing).
'use strict';
// eslint-disable-next-line no-unused-vars -- the page's and the plugin's scripts call it
function lumoraCore() {
	const core = { instance: null };
	// The module fetched from a site (the plugin's), made and started.
	core.load = ( url ) =>
		fetch( url )
			.then( ( response ) => response.arrayBuffer() )
			.then( ( bytes ) => WebAssembly.instantiate( bytes, {} ) )
			.then( ( { instance } ) => {
				core.instance = instance;
				instance.exports._initialize();
				// What the core says of a site, in the admin's language.
				instance.exports.useLanguage?.( core.english() ? 0 : 1 );
				return core;
			} );
	const memory = () => core.instance.exports.memory.buffer;
	core.units = ( pointer, length ) =>
		new Uint16Array( memory(), pointer, length );
	core.text = ( pointer, length ) => {
		let result = '';
		const view = core.units( pointer, length );
		for ( let i = 0; i < view.length; i += 4096 ) {
			result += String.fromCharCode.apply(
				null,
				view.subarray( i, i + 4096 )
			);
		}
		return result;
	};
	// UTF-16 code units, one by one (a string's iterator would give code points).
	core.codeUnits = ( value ) => {
		const result = new Uint16Array( value.length );
		for ( let i = 0; i < value.length; ++i ) {
			result[ i ] = value.charCodeAt( i );
		}
		return result;
	};
	core.texts = () => {
		const { exports } = core.instance;
		const texts = {};
		for ( let i = 0; i < exports.textCount(); ++i ) {
			const name = new TextDecoder().decode(
				new Uint8Array(
					memory(),
					exports.textName( i ),
					exports.textNameLength( i )
				)
			);
			texts[ name ] = core.text(
				exports.text( i ),
				exports.textLength( i )
			);
		}
		return texts;
	};
	// Sentences with numbers, worded by the core.
	core.countText = ( characters, tags, changed, destination = 'plain' ) =>
		core.text(
			core.instance.exports.countText(
				characters,
				tags,
				changed,
				core.destinations().indexOf( destination )
			),
			core.instance.exports.sentenceLength()
		);
	// The destinations' names ("plain", "wordpress"...), in the core's order;
	// read once, since every count and every Add asks for them.
	let destinations = null;
	core.destinations = () => {
		if ( destinations ) {
			return destinations;
		}
		const { exports } = core.instance;
		destinations = [];
		for ( let i = 0; i < exports.destinationCount(); ++i ) {
			destinations.push(
				new TextDecoder().decode(
					new Uint8Array(
						memory(),
						exports.destinationName( i ),
						exports.destinationNameLength( i )
					)
				)
			);
		}
		return destinations;
	};
	core.addedText = ( added, shortened, leftOut ) =>
		core.text(
			core.instance.exports.addedText( added, shortened, leftOut ),
			core.instance.exports.sentenceLength()
		);
	// Where the focus goes after a failed check, by the core's number.
	const focusNames = [ 'title', 'separator', 'list' ];
	// One press of Add: the request written into the module, the pipeline
	// run, and its result read back as data. A destination that writes its
	// own separator needs none.
	core.run = ( {
		title,
		separator = '',
		rows,
		persianLetters = false,
		destination = 'plain',
		maxTags = 0,
	} ) => {
		const { exports } = core.instance;
		core.units( exports.titleBuffer( title.length ), title.length ).set(
			core.codeUnits( title )
		);
		core.units(
			exports.separatorBuffer( separator.length ),
			separator.length
		).set( core.codeUnits( separator ) );
		for ( const row of rows ) {
			exports.chooseRow( row );
		}
		if (
			exports.run(
				persianLetters ? 1 : 0,
				core.destinations().indexOf( destination ),
				maxTags
			)
		) {
			return {
				failed: {
					message: core.text(
						exports.messageText(),
						exports.messageLength()
					),
					exclamation: exports.messageExclamation() !== 0,
					focus: focusNames[ exports.focus() ],
				},
			};
		}
		const names = [];
		for ( let i = 0; i < exports.nameCount(); ++i ) {
			names.push(
				core.text( exports.name( i ), exports.nameLength( i ) )
			);
		}
		return {
			failed: null,
			text: core.text( exports.outputText(), exports.outputLength() ),
			names,
			changed: exports.changedCount(),
			shortened: exports.shortenedCount(),
			leftOut: exports.leftOutCount(),
		};
	};
	// Whether the core's sentences are for a reader of English: a document in
	// another language than Persian (an admin in English), or none (a script).
	core.english = () =>
		typeof document === 'undefined' ||
		! /^fa\b/.test( document.documentElement.lang );
	// A keyword file's bytes read as the list in use: { problem } naming row
	// and column when it has one (the list in use stays), else { read }, the
	// page's sentence on it, and the encoding it was read in. The problem is
	// in Persian on a Persian page (the page, a Persian admin), else English.
	core.readKeywords = ( bytes ) => {
		const english = core.english();
		const { exports } = core.instance;
		// The call first: making room may grow the memory, which detaches its
		// old buffer.
		const at = exports.keywordFileBuffer( bytes.length );
		new Uint8Array( memory(), at, bytes.length ).set( bytes );
		const failed = exports.readKeywords( english ? 0 : 1 );
		const sentence = core.text(
			exports.keywordProblem(),
			exports.sentenceLength()
		);
		if ( failed ) {
			return { problem: sentence };
		}
		return {
			problem: null,
			read: sentence,
			encoding: core.text(
				exports.keywordsEncoding(),
				exports.sentenceLength()
			),
		};
	};
	core.useBuiltInKeywords = () => core.instance.exports.useBuiltInKeywords();
	// The list in use as a keyword file's bytes (UTF-8).
	core.keywordFile = () => {
		const { exports } = core.instance;
		const at = exports.writeKeywordFile();
		return new Uint8Array(
			memory(),
			at,
			exports.keywordFileLength()
		).slice();
	};
	core.otherSpellingText = ( count ) =>
		core.text(
			core.instance.exports.otherSpellingText( count ),
			core.instance.exports.sentenceLength()
		);
	core.notPutOnText = ( count, existingOnly ) =>
		core.text(
			core.instance.exports.notPutOnText( count, existingOnly ? 1 : 0 ),
			core.instance.exports.sentenceLength()
		);
	// The separator a destination writes its tags with, or null where it
	// takes the user's.
	core.requiredSeparator = ( destination ) => {
		const unit = core.instance.exports.requiredSeparator(
			core.destinations().indexOf( destination )
		);
		return unit ? String.fromCharCode( unit ) : null;
	};
	// JSON to the module and back, for the tagger.
	const toModule = ( value ) => {
		const bytes = new TextEncoder().encode( JSON.stringify( value ) );
		const at = core.instance.exports.scriptJsonBuffer( bytes.length );
		new Uint8Array( memory(), at, bytes.length ).set( bytes );
	};
	const fromModule = () => {
		const { exports } = core.instance;
		return JSON.parse(
			new TextDecoder().decode(
				new Uint8Array(
					memory(),
					exports.moduleJson(),
					exports.moduleJsonLength()
				)
			)
		);
	};
	// Whether the requests sent with request `i` of those the module last
	// gave may go on after its answer: the core judges its status and its
	// JSON.
	const goesOn = ( i, { status, body } ) => {
		const { exports } = core.instance;
		const bytes = new TextEncoder().encode( body ?? '' );
		const at = exports.answerBuffer( bytes.length );
		new Uint8Array( memory(), at, bytes.length ).set( bytes );
		return exports.answerGoesOn( i, status ) === 1;
	};
	// Sends requests that do not depend on one another, `atOnce` at a time,
	// and starts none once one has failed (no answer, or one the core says
	// the rest may not follow). `send(request)` gives { status, body, total,
	// totalPages } or throws an Error that says why no answer came.
	const sendAll = async ( requests, send, atOnce ) => {
		const answers = requests.map( () => ( {
			status: 0,
			sent: false,
			body: '',
		} ) );
		let next = 0;
		let failed = false;
		let unreachable = '';
		const lane = async () => {
			while ( ! failed && next < requests.length ) {
				const i = next++;
				answers[ i ].sent = true;
				try {
					Object.assign( answers[ i ], await send( requests[ i ] ) );
					if ( ! goesOn( i, answers[ i ] ) ) {
						failed = true;
					}
				} catch ( error ) {
					failed = true;
					unreachable ||= error.message;
				}
			}
		};
		await Promise.all(
			Array.from( { length: Math.min( atOnce, requests.length ) }, lane )
		);
		return { answers, unreachable };
	};
	// A conversation with the site that the core leads (its exports
	// `start`, when not started already, `take` and `stop`): its requests
	// carried until it ends, each state handed to `onState` (for progress).
	// Gives its outcome.
	const carry = async (
		names,
		send,
		{ stopped = () => false, atOnce = 4, onState } = {}
	) => {
		const { exports } = core.instance;
		if ( names.start ) {
			exports[ names.start ]();
		}
		let stopAsked = false;
		for ( let state = fromModule(); ; state = fromModule() ) {
			onState?.( state );
			if ( state.outcome ) {
				return state.outcome;
			}
			if ( ! stopAsked && stopped() ) {
				stopAsked = true;
				exports[ names.stop ]();
				continue;
			}
			toModule( await sendAll( state.requests, send, atOnce ) );
			exports[ names.take ]();
		}
	};
	// The site's groups of the same tag, from its Lumora plugin: { end,
	// message, tags, groups: [{ keep, merge: [...] }] }, each tag { id, name,
	// count }.
	core.readGroups = ( send ) =>
		carry(
			{ start: 'groupsStart', take: 'groupsTake', stop: 'groupsStop' },
			send
		);
	// Merges groups of the tags last read: [{ keep: id, merge: [id, ...] }].
	// `onProgress({ posts, total })` follows the posts; gives { end, message,
	// changed, deleted, recorded, failed: [{ post, message }], kept: [{ id,
	// name, count, why }], notes, whole }.
	core.mergeTags = ( groups, send, { stopped, onProgress } = {} ) => {
		toModule( { groups } );
		if ( core.instance.exports.mergeStart() ) {
			throw new Error( 'the groups are not the tags read' );
		}
		return carry(
			{ start: null, take: 'mergeTake', stop: 'mergeStop' },
			send,
			{
				stopped,
				onState: ( state ) => onProgress?.( state.progress ),
			}
		);
	};
	// Tags one WordPress post by the core's tagger: `asked` is { post, title
	// (or null for the post's own), rows, replace, existingOnly, maxTags,
	// batches, keyLookup }; `send` carries each request the tagger makes, and
	// `stopped()` is asked before each round (once tags are being made, the
	// tagger finishes the post). Gives the tagger's outcome.
	core.tagPost = async ( asked, send, options ) => {
		toModule( asked );
		const outcome = await carry(
			{ start: 'taggerStart', take: 'taggerTake', stop: 'taggerStop' },
			send,
			options
		);
		if ( outcome.check ) {
			outcome.check.focus = focusNames[ outcome.check.focus ];
		}
		return outcome;
	};
	// The rows of the list in use, with the keywords that give their tags:
	// [{ name, keywords: [...] }], as the plugin's server tags posts by them.
	core.listRows = () => {
		core.instance.exports.listRows();
		return fromModule();
	};
	core.rows = () => {
		const { exports } = core.instance;
		const rows = [];
		for ( let row = 0; row < exports.categoryCount(); ++row ) {
			rows.push(
				core.text(
					exports.displayText( row ),
					exports.displayTextLength( row )
				)
			);
		}
		return rows;
	};
	return core;
}
